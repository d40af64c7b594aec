#include "services/backup_code.h"

namespace {

constexpr char symbols[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr std::string_view prefix = "TOLVA";
constexpr int group = 5;
constexpr int monies_bits = 30;
constexpr int length_bits = 7;

uint32_t crc32(const std::vector<uint8_t> &bytes, size_t count) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

struct bit_writer {
    std::vector<uint8_t> bytes;
    int used = 8;  // bits used of the last byte
    void put(uint64_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            if (used == 8) {
                bytes.push_back(0);
                used = 0;
            }
            if ((value >> i) & 1u) bytes.back() |= static_cast<uint8_t>(0x80u >> used);
            ++used;
        }
    }
};

struct bit_reader {
    const std::vector<uint8_t> &bytes;
    size_t end;  // bytes that carry the record
    size_t at = 0;
    bool over = false;
    uint64_t get(int bits) {
        uint64_t v = 0;
        for (int i = 0; i < bits; ++i) {
            if (at >= end * 8) {
                over = true;
                return 0;
            }
            v = (v << 1) | ((bytes[at / 8] >> (7 - at % 8)) & 1u);
            ++at;
        }
        return v;
    }
};

int symbol_value(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O') return 0;
    if (c == 'I' || c == 'L') return 1;
    for (int v = 0; v < 32; ++v)
        if (symbols[v] == c) return v;
    return -1;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '-'; }

}  // namespace

std::string backup_code_make(const backup_record &r) {
    bit_writer w;
    w.put(backup_version, 8);
    w.put(r.music != 0, 1);
    w.put(r.sound != 0, 1);
    const int64_t coins = r.monies < 0 ? 0 : (r.monies > backup_monies_most ? backup_monies_most : r.monies);
    w.put(static_cast<uint64_t>(coins), monies_bits);
    for (const backup_quiz &q : r.quizzes) {
        w.put(q.solved != 0, 1);
        w.put(q.description != 0, 1);
        w.put(q.company != 0, 1);
        w.put(q.letters && !q.revealed.empty() && q.revealed.size() < (1u << length_bits), 1);
    }
    for (const backup_quiz &q : r.quizzes) {
        if (!q.letters || q.revealed.empty() || q.revealed.size() >= (1u << length_bits)) continue;
        w.put(q.revealed.size(), length_bits);
        for (bool b : q.revealed) w.put(b, 1);
    }
    const uint32_t crc = crc32(w.bytes, w.bytes.size());
    for (int s = 24; s >= 0; s -= 8) w.bytes.push_back(static_cast<uint8_t>(crc >> s));

    // Base 32, five bits a symbol, the last symbol filled with zero bits.
    std::string body;
    const size_t bits = w.bytes.size() * 8;
    for (size_t at = 0; at < bits; at += 5) {
        unsigned v = 0;
        for (size_t k = at; k < at + 5; ++k) {
            v <<= 1;
            if (k < bits) v |= (w.bytes[k / 8] >> (7 - k % 8)) & 1u;
        }
        body += symbols[v];
    }
    std::string code(prefix);
    for (size_t i = 0; i < body.size(); i += group) {
        code += '-';
        code += body.substr(i, group);
    }
    return code;
}

backup_read_result backup_code_read(std::string_view text) {
    backup_read_result out;
    if (text.size() > backup_text_most) {
        out.refusal = backup_refusal::too_long;
        return out;
    }
    std::string packed;
    for (char c : text)
        if (!is_blank(c)) packed += c;
    if (packed.empty()) {
        out.refusal = backup_refusal::empty;
        return out;
    }
    std::string head = packed.substr(0, prefix.size());
    for (char &c : head)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (head != prefix) {
        out.refusal = backup_refusal::foreign;
        return out;
    }
    std::vector<uint8_t> bytes;
    unsigned acc = 0;
    int held = 0;
    for (size_t i = prefix.size(); i < packed.size(); ++i) {
        const int v = symbol_value(packed[i]);
        if (v < 0) {
            out.refusal = backup_refusal::foreign;
            return out;
        }
        acc = (acc << 5) | static_cast<unsigned>(v);
        held += 5;
        if (held >= 8) {
            held -= 8;
            bytes.push_back(static_cast<uint8_t>(acc >> held));
            acc &= (1u << held) - 1;
        }
    }
    // The filling bits of the last symbol are zero; a whole code has its check at the end.
    if (acc != 0 || held >= 5 || bytes.size() < 5) {
        out.refusal = backup_refusal::damaged;
        return out;
    }
    const size_t end = bytes.size() - 4;
    const uint32_t stored = (uint32_t{bytes[end]} << 24) | (uint32_t{bytes[end + 1]} << 16) |
                            (uint32_t{bytes[end + 2]} << 8) | uint32_t{bytes[end + 3]};
    if (crc32(bytes, end) != stored) {
        out.refusal = backup_refusal::damaged;
        return out;
    }
    bit_reader r{bytes, end};
    if (r.get(8) != backup_version) {
        out.refusal = backup_refusal::version;
        return out;
    }
    backup_record &rec = out.record;
    rec.music = static_cast<int>(r.get(1));
    rec.sound = static_cast<int>(r.get(1));
    rec.monies = static_cast<int64_t>(r.get(monies_bits));
    for (backup_quiz &q : rec.quizzes) {
        q.solved = static_cast<int>(r.get(1));
        q.description = static_cast<int>(r.get(1));
        q.company = static_cast<int>(r.get(1));
        q.letters = r.get(1) != 0;
    }
    for (backup_quiz &q : rec.quizzes) {
        if (!q.letters) continue;
        const auto length = static_cast<size_t>(r.get(length_bits));
        if (length == 0) r.over = true;
        for (size_t i = 0; i < length && !r.over; ++i) q.revealed.push_back(r.get(1) != 0);
    }
    // Nothing missing, nothing left over but the zero bits that fill the last byte.
    const bool tail_clear = r.at + 8 > end * 8 && r.get(static_cast<int>(end * 8 - r.at)) == 0;
    if (r.over || !tail_clear || rec.monies > backup_monies_most) {
        out.refusal = backup_refusal::damaged;
        out.record = backup_record{};
    }
    return out;
}

const char *backup_refusal_message(backup_refusal refusal) {
    switch (refusal) {
    case backup_refusal::none: return "";
    case backup_refusal::empty: return "There is no code to restore: copy a backup code first. Nothing was changed.";
    case backup_refusal::too_long: return "That is far too long for a backup code. Nothing was changed.";
    case backup_refusal::foreign: return "That is not a Tolva backup code. Nothing was changed.";
    case backup_refusal::damaged:
        return "That code is mistyped or cut short: check every character. Nothing was changed.";
    case backup_refusal::version: return "That code comes from another version of Tolva. Nothing was changed.";
    }
    return "";
}

int backup_levels_complete(const backup_record &record) {
    int levels = 0;
    for (int level = 0; level < level_count; ++level) {
        bool all = true;
        for (int p = 0; p < quizzes_per_level; ++p) all = all && record.quizzes[quiz_number(level, p)].solved != 0;
        levels += all ? 1 : 0;
    }
    return levels;
}

int backup_quizzes_solved(const backup_record &record) {
    int n = 0;
    for (const backup_quiz &q : record.quizzes) n += q.solved != 0 ? 1 : 0;
    return n;
}
