#pragma once
// The pattern match of the list find and the work-log search: "*" any run of
// characters, "?" any one character, "#" one digit 0-9, "[abc]" / "[a-z]" one
// character of the list, "[!abc]" one character not in it; everything else
// must agree exactly, letter case included. "[[]", "[*]" match the character
// itself.
#include <QString>

#include <vector>

class LikePattern {
public:
    explicit LikePattern(const QString& pattern);
    // False for a malformed pattern ("[" without "]", a range such as "[z-a]"):
    // such a pattern matches nothing.
    bool valid() const { return valid_; }
    bool matches(const QString& text) const;

private:
    struct Token {
        enum Kind { Char, Any, Digit, Star, Set } kind = Char;
        char32_t ch = 0;
        bool negate = false;
        std::vector<std::pair<char32_t, char32_t>> ranges;
        bool accepts(char32_t c) const;
    };
    std::vector<Token> tokens_;
    bool valid_ = true;
};

// One match; the pattern is compiled each time.
bool Like(const QString& text, const QString& pattern);
