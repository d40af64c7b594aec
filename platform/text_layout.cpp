#include "platform/text_layout.h"

#include "platform/font.h"

namespace {

// Greedy: each line takes as many words as fit; the spaces at a break belong
// to neither line.
void paragraph_lines(std::string_view para, double wrap_width, std::vector<std::string_view> &lines) {
    size_t line_start = 0;
    while (line_start < para.size()) {
        size_t best_end = std::string_view::npos;
        size_t pos = line_start;
        while (true) {
            size_t sp = para.find(' ', pos);
            size_t end = sp == std::string_view::npos ? para.size() : sp;
            bool fits = font_text_width(para.substr(line_start, end - line_start)) <= wrap_width;
            if (fits || best_end == std::string_view::npos) best_end = end;
            if (!fits || sp == std::string_view::npos) break;
            pos = sp + 1;
        }
        lines.push_back(para.substr(line_start, best_end - line_start));
        line_start = best_end;
        while (line_start < para.size() && para[line_start] == ' ') ++line_start;
    }
}

}  // namespace

void text_layout_lines(std::string_view text, double wrap_width, std::vector<std::string_view> &lines) {
    lines.clear();
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (wrap_width <= 0 || para.empty() || font_text_width(para) <= wrap_width)
            lines.push_back(para);
        else
            paragraph_lines(para, wrap_width, lines);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
}
