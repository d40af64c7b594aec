// A small JSON writer for the state files that scripts write.
#pragma once

#include <string>
#include <string_view>

// Appends s as a JSON string literal, quotes and escapes included.
void json_quote_append(std::string &out, std::string_view s);

class json_writer {
public:
    void begin_object() {
        value_prefix();
        out_ += '{';
        first_ = true;
    }
    void end_object() {
        out_ += '}';
        first_ = false;
    }
    void begin_array() {
        value_prefix();
        out_ += '[';
        first_ = true;
    }
    void end_array() {
        out_ += ']';
        first_ = false;
    }
    void key(std::string_view k) {
        if (!first_) out_ += ',';
        string_literal(k);
        out_ += ':';
        after_key_ = true;
    }
    void string(std::string_view v) {
        value_prefix();
        string_literal(v);
    }
    void number(double v);
    void integer(long long v) {
        value_prefix();
        out_ += std::to_string(v);
    }
    void boolean(bool v) {
        value_prefix();
        out_ += v ? "true" : "false";
    }
    void null() {
        value_prefix();
        out_ += "null";
    }
    // A key and its value in one call, a field a line in the writers of the state files.
    void field_text(std::string_view k, std::string_view v) {
        key(k);
        string(v);
    }
    void field_integer(std::string_view k, long long v) {
        key(k);
        integer(v);
    }
    void field_number(std::string_view k, double v) {
        key(k);
        number(v);
    }
    const std::string &str() const { return out_; }

private:
    void value_prefix() {
        if (after_key_) {
            after_key_ = false;
        } else if (!first_) {
            out_ += ',';
        }
        first_ = false;
    }
    void string_literal(std::string_view s);
    std::string out_;
    bool first_ = true;
    bool after_key_ = false;
};
