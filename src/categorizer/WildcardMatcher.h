#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

// A text prepared once for matching against many patterns.
struct WildcardText {
    explicit WildcardText(const QString &t);
    QString text;
    std::vector<char32_t> points; // code points as given
    std::vector<char32_t> folded; // code points, case-folded
    QByteArray asciiLower;        // the text in lower case, when it is all ASCII
    bool ascii = false;
    quint64 chars[2] = {0, 0}; // which ASCII characters (lower case) occur, one bit each
};

// Shell-style wildcard pattern matched against a whole text, ignoring case.
//
// "*" stands for any run of characters ("/" included, so a pattern spans folder levels), "?" for
// one character, "[abc]" and "[a-z]" for one character of a set, "[^abc]" for one character not in
// it; "!" is an ordinary member ("[!a]" is "!" or "a"), as in the wildcard syntax category files were
// written for. Every other character stands for itself: regular-expression syntax in a pattern is
// literal. A "[" without its closing "]" is a literal "[".
//
// QRegularExpression::wildcardToRegularExpression treats "/" as a folder separator that "*" does not
// cross; toRegularExpression() gives the equivalent anchored expression of our own syntax (every
// character escaped). Matching itself runs on the parsed pattern: many rules are tried against
// every folder, and an expression run through QRegularExpression costs far more than this loop.
class WildcardMatcher {
public:
    WildcardMatcher() = default;
    explicit WildcardMatcher(const QString &pattern);

    // The anchored, escaped regular expression of a wildcard pattern (to be used case-insensitive,
    // with "." matching every character).
    static QString toRegularExpression(const QString &pattern);

    QString pattern() const { return strPattern; }
    // False when the pattern holds an impossible set (a range such as "[z-a]"); such a matcher
    // matches nothing.
    bool isValid() const { return bValid; }
    QString errorString() const { return bValid ? QString() : QStringLiteral("range out of order in a set"); }
    // True when the whole text matches the pattern.
    bool matches(const QString &text) const { return matches(WildcardText(text)); }
    bool matches(const WildcardText &text) const;

    // Parsed pattern: one token per character, "?", "*" or set.
    struct Token {
        enum Kind { Char, Any, Star, Set } kind = Char;
        char32_t c = 0;      // Char: the folded character
        int set = -1;        // Set: index into sets
        QString raw;         // Set: the members as written; Char: the character as written
        bool negate = false; // Set
    };
    struct Range {
        char32_t lo, hi;
    };

private:
    bool setMatches(int set, char32_t c) const;
    bool tokenMatches(const Token &t, char32_t point, char32_t folded) const;

    QString strPattern;
    bool bValid = true;
    std::vector<Token> tokens;
    std::vector<std::vector<Range>> sets;
    // Longest run of plain characters of the pattern, in lower case, when it is ASCII: an ASCII text
    // without it cannot match.
    QByteArray literal;
    // Every plain character of the pattern (lower case): a text lacking one of them cannot match.
    quint64 chars[2] = {0, 0};
};
