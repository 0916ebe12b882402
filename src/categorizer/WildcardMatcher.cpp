/*
 * Parses a wildcard pattern into tokens once and matches them against texts without regard to
 * case. The constructor also derives two cheap filters from the plain characters: a bit mask of
 * those that must occur and the longest plain run. matches() tries the filters first when the text
 * is ASCII, and then walks the tokens over the code points, backing up to the last star on a
 * mismatch. WildcardText holds the same preparation for the text, so one text can be tried against
 * many patterns. toRegularExpression() uses the same parser, which keeps both forms in step on
 * what a set or a literal "[" is.
 */
#include "WildcardMatcher.h"

#include <QRegularExpression>

#include <string.h>

namespace {

using Token = WildcardMatcher::Token;
using Range = WildcardMatcher::Range;

char32_t fold(char32_t c) {
    return QChar::toCaseFolded(c);
}

// A surrogate pair becomes one code point, so "?" takes it as one character. A surrogate without
// its partner is kept as a point of its own.
std::vector<char32_t> toPoints(const QString &s) {
    std::vector<char32_t> out;
    out.reserve(size_t(s.size()));
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(c, s.at(i + 1)));
            ++i;
        } else {
            out.push_back(c.unicode());
        }
    }
    return out;
}

// Splits a pattern into tokens. A set is "[", an optional "^" (negation), then members up to the
// next "]"; a "]" right after the opening is a member. A "[" without its "]" is an ordinary character.
void parse(const QString &pattern, std::vector<Token> &tokens, std::vector<std::vector<Range>> &sets,
           bool &valid) {
    valid = true;
    const std::vector<char32_t> p = toPoints(pattern);
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = p[i];
        Token t;
        if (c == U'*') {
            t.kind = Token::Star;
        } else if (c == U'?') {
            t.kind = Token::Any;
        } else if (c == U'[') {
            size_t j = i + 1;
            bool negate = false;
            if (j < n && p[j] == U'^') {
                negate = true;
                ++j;
            }
            const size_t first = j;
            if (j < n && p[j] == U']') ++j;
            while (j < n && p[j] != U']')
                ++j;
            // Only the "[" is consumed here; what follows is parsed again as ordinary pattern
            // text. "[]" ends here too, because its "]" counts as a member and no closing one is
            // left.
            if (j >= n || j == first) {
                t.c = fold(c);
                t.raw = QStringLiteral("[");
                tokens.push_back(t);
                continue;
            }
            std::vector<Range> ranges;
            for (size_t k = first; k < j;) {
                // A "-" makes a range only with a member on both sides: "[a-]" holds "a" and "-",
                // while "[a-c-e]" holds the range a to c, then "-" and "e".
                if (k + 2 < j && p[k + 1] == U'-') {
                    // The pattern is only marked invalid and parsing goes on, so the tokens are
                    // complete either way; matches() checks the mark first.
                    if (p[k] > p[k + 2]) valid = false;
                    ranges.push_back({p[k], p[k + 2]});
                    k += 3;
                } else {
                    ranges.push_back({p[k], p[k]});
                    ++k;
                }
            }
            t.kind = Token::Set;
            t.negate = negate;
            t.set = int(sets.size());
            t.raw = QString::fromUcs4(p.data() + first, qsizetype(j - first));
            sets.push_back(std::move(ranges));
            // Now at the closing "]"; the loop's own step moves past it.
            i = j;
        } else {
            t.c = fold(c);
            t.raw = QString::fromUcs4(&c, 1);
        }
        tokens.push_back(t);
    }
}

// Lower-cases the text into out and fails at the first character above 127, leaving out partly
// written, so its content counts only on success. The bits are merged into chars, so several calls
// can add to one mask, and a failed call adds none. For "a" (97) the word is 97 >> 6 = 1 and the
// bit is 97 & 63 = 33.
bool toAsciiLower(const QString &text, QByteArray &out, quint64 *chars = nullptr) {
    out.resize(text.size());
    char *d = out.data();
    quint64 m[2] = {0, 0};
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u > 127) return false;
        const char l = (u >= 'A' && u <= 'Z') ? char(u + 32) : char(u);
        *d++ = l;
        m[l >> 6] |= quint64(1) << (l & 63);
    }
    if (chars) {
        chars[0] |= m[0];
        chars[1] |= m[1];
    }
    return true;
}

} // namespace

WildcardText::WildcardText(const QString &t) : text(t), points(toPoints(t)) {
    folded.reserve(points.size());
    for (char32_t c : points)
        folded.push_back(fold(c));
    ascii = toAsciiLower(t, asciiLower, chars);
}

QString WildcardMatcher::toRegularExpression(const QString &pattern) {
    std::vector<Token> tokens;
    std::vector<std::vector<Range>> sets;
    bool valid = true;
    parse(pattern, tokens, sets, valid);
    QString out;
    for (const Token &t : tokens) {
        switch (t.kind) {
        case Token::Star:
            out += QLatin1String(".*");
            break;
        case Token::Any:
            out += QLatin1Char('.');
            break;
        case Token::Char:
            out += QRegularExpression::escape(t.raw);
            break;
        case Token::Set:
            // A "-" is copied without a backslash below, so that ranges remain ranges in the
            // expression.
            out += QLatin1Char('[');
            if (t.negate) out += QLatin1Char('^');
            // Characters with a meaning inside a set are escaped to stand for themselves.
            for (const QChar m : t.raw) {
                if (m == QLatin1Char('\\') || m == QLatin1Char('[') || m == QLatin1Char(']') ||
                    m == QLatin1Char('^'))
                    out += QLatin1Char('\\');
                out += m;
            }
            out += QLatin1Char(']');
            break;
        }
    }
    return QRegularExpression::anchoredPattern(out);
}

WildcardMatcher::WildcardMatcher(const QString &pattern) : strPattern(pattern) {
    parse(pattern, tokens, sets, bValid);

    // Plain runs: every character in them must occur in a matching text.
    QString run, longest;
    bool allAscii = true;
    QByteArray lower;
    // Each token that is not a plain character ends a run. "*abc?de" has the runs "abc" and "de":
    // the literal becomes "abc" and the mask holds a to e. Of equally long runs the first is kept.
    auto endRun = [&] {
        if (run.size() > longest.size()) longest = run;
        allAscii = allAscii && toAsciiLower(run, lower, chars);
        run.clear();
    };
    for (const Token &t : tokens) {
        if (t.kind == Token::Char)
            run += t.raw;
        else
            endRun();
    }
    // The last run has no token after it to end it.
    endRun();
    if (!allAscii) chars[0] = chars[1] = 0;
    // A run with a character outside ASCII cannot serve as a filter, since such a character may
    // fold to an ASCII one: the Kelvin sign matches "k". Clearing the literal turns off both
    // filters in matches().
    if (longest.isEmpty() || !toAsciiLower(longest, literal)) literal.clear();
}

// Set members are stored unfolded, so the character is tried in its own forms instead: "B" is in
// "[a-z]" through "b", and "b" is in "[A-Z]" through "B".
bool WildcardMatcher::setMatches(int set, char32_t c) const {
    // Ignoring case: any case form of the character may be in the set.
    const char32_t forms[4] = {c, QChar::toCaseFolded(c), QChar::toLower(c), QChar::toUpper(c)};
    for (const Range &r : sets[size_t(set)]) {
        for (char32_t f : forms) {
            if (f >= r.lo && f <= r.hi) return true;
        }
    }
    return false;
}

bool WildcardMatcher::tokenMatches(const Token &t, char32_t point, char32_t folded) const {
    switch (t.kind) {
    case Token::Char:
        return t.c == folded;
    case Token::Any:
        return true;
    case Token::Set:
        // The set gets the character as given, not the folded one; negation flips the result after
        // all case forms were tried.
        return setMatches(t.set, point) != t.negate;
    case Token::Star:
        break;
    }
    return false;
}

bool WildcardMatcher::matches(const WildcardText &subject) const {
    if (!bValid) return false;
    // Plain ASCII against plain ASCII: ignoring case is lower-casing both, so these tests are exact
    // necessary conditions.
    if (subject.ascii && !literal.isEmpty()) {
        if ((chars[0] & ~subject.chars[0]) || (chars[1] & ~subject.chars[1])) return false;
        if (!::memmem(subject.asciiLower.constData(), size_t(subject.asciiLower.size()), literal.constData(),
                      size_t(literal.size())))
            return false;
    }
    // Left to right; on a mismatch go back to the last "*" and let it take one more character.
    const size_t n = subject.points.size();
    const size_t m = tokens.size();
    size_t p = 0, t = 0;
    // The value -1 means that no star was passed yet, so a mismatch is final.
    size_t starP = size_t(-1), starT = 0;
    while (t < n) {
        if (p < m && tokens[p].kind == Token::Star) {
            starP = p++;
            starT = t;
            continue;
        }
        if (p < m && tokenMatches(tokens[p], subject.points[t], subject.folded[t])) {
            ++p;
            ++t;
            continue;
        }
        if (starP == size_t(-1)) return false;
        // Only the last star needs another try, because it can take whatever an earlier one would
        // have taken. With "*ab" on "aab", the second "a" fails against "b"; the star then takes
        // the first "a" and matching resumes at the second, which succeeds. Text left over after
        // the last token also comes here.
        p = starP + 1;
        t = ++starT;
    }
    // Stars at the end match nothing at all, so an empty text matches "*" and the empty pattern.
    while (p < m && tokens[p].kind == Token::Star)
        ++p;
    return p == m;
}
