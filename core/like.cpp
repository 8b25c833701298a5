/*
 * Compiles a wildcard pattern into tokens and matches texts against them, both as UCS-4, so a
 * character outside the BMP counts as one. The constructor fills tokens_ and valid_, and matches()
 * only reads them, so one LikePattern can serve a whole list. A malformed pattern leaves no
 * tokens; matches() has to test valid_ first, since an empty token list would match the empty
 * text.
 */
#include "like.h"

#include <QList>

bool LikePattern::Token::accepts(char32_t c) const
{
    switch (kind) {
    case Char: return c == ch;
    case Any: return true;
    case Digit: return c >= U'0' && c <= U'9';
    // matches() handles a star itself, as it may take no character or many.
    case Star: return false;
    case Set: break;
    }
    bool in = false;
    for (const auto& [lo, hi] : ranges)
        if (c >= lo && c <= hi) {
            in = true;
            break;
        }
    // "[!]" has no ranges, so it accepts any one character.
    return in != negate;
}

LikePattern::LikePattern(const QString& pattern)
{
    const QList<uint> p = pattern.toUcs4();
    const qsizetype n = p.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = p[i];
        Token t;
        if (c == U'*') {
            // "a**b" is stored as "a*b".
            if (!tokens_.empty() && tokens_.back().kind == Token::Star)
                continue;
            t.kind = Token::Star;
        } else if (c == U'?') {
            t.kind = Token::Any;
        } else if (c == U'#') {
            t.kind = Token::Digit;
        } else if (c == U'[') {
            qsizetype j = i + 1;
            t.kind = Token::Set;
            if (j < n && p[j] == U'!') {
                t.negate = true;
                ++j;
            }
            const qsizetype start = j;
            // The first "]" closes the list, so "[]a]" reads as an empty list followed by "a]".
            while (j < n && p[j] != U']')
                ++j;
            if (j >= n) {
                valid_ = false;
                tokens_.clear();
                return;
            }
            // Inside the brackets: single characters and ranges "a-z"; a "-"
            // at either end stands for itself.
            for (qsizetype k = start; k < j; ++k) {
                const char32_t lo = p[k];
                // Both ends must lie inside the brackets. "[a-c-e]" gives the range a to c, then
                // "-" and "e" as single characters.
                if (k + 2 < j && p[k + 1] == U'-') {
                    const char32_t hi = p[k + 2];
                    if (hi < lo) {
                        valid_ = false;
                        tokens_.clear();
                        return;
                    }
                    t.ranges.emplace_back(lo, hi);
                    k += 2;
                } else {
                    t.ranges.emplace_back(lo, lo);
                }
            }
            // Must come before the continue below, so that the loop goes on after the "]".
            i = j;
            // "[]" matches the empty text: it adds nothing.
            if (t.ranges.empty() && !t.negate)
                continue;
        } else {
            t.ch = c;
        }
        tokens_.push_back(std::move(t));
    }
}

bool LikePattern::matches(const QString& text) const
{
    if (!valid_)
        return false;
    const QList<uint> s = text.toUcs4();
    const size_t n = size_t(s.size());
    const size_t m = tokens_.size();
    size_t si = 0, pi = 0;
    // The last star met and the text position its retry starts from.
    size_t starP = size_t(-1), starS = 0;
    while (si < n) {
        if (pi < m && tokens_[pi].kind != Token::Star && tokens_[pi].accepts(s[qsizetype(si)])) {
            ++si;
            ++pi;
        } else if (pi < m && tokens_[pi].kind == Token::Star) {
            starP = pi++;
            starS = si;
        } else if (starP != size_t(-1)) {
            // The star takes one more character and the rest is tried again: "*ab" on "aab" fails
            // at the second "a", restarts at position 1 and matches. Going back to the last star
            // is enough, so no recursion is needed.
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    // The text is used up, so only stars may remain: "a*" matches "a".
    while (pi < m && tokens_[pi].kind == Token::Star)
        ++pi;
    return pi == m;
}

bool Like(const QString& text, const QString& pattern) { return LikePattern(pattern).matches(text); }
