#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

// A text prepared once for matching against many patterns.
struct WildcardText {
    explicit WildcardText(const QString &t);
    QString text;
    QByteArray asciiLower; // the text in lower case, when it is all ASCII
    bool ascii = false;
    quint64 chars[2] = {0, 0}; // which ASCII characters (lower case) occur, one bit each
};

// Shell-style wildcard pattern matched against a whole text, ignoring case.
//
// "*" stands for any run of characters ("/" included, so a pattern spans folder levels), "?" for
// one character, "[abc]" and "[a-z]" for one character of a set, "[!abc]" for one character not in
// it. Every other character stands for itself: regular-expression syntax in a pattern is literal.
// A "[" without its closing "]" is a literal "[".
//
// Written by hand because QRegularExpression::wildcardToRegularExpression treats "/" as a folder
// separator that "*" does not cross.
class WildcardMatcher {
public:
    WildcardMatcher() = default;
    explicit WildcardMatcher(const QString &pattern);

    // The anchored regular expression of a wildcard pattern.
    static QString toRegularExpression(const QString &pattern);

    QString pattern() const { return strPattern; }
    // False when the pattern holds an impossible set (such as "[z-a]"); such a matcher matches nothing.
    bool isValid() const { return rx.isValid(); }
    QString errorString() const { return rx.isValid() ? QString() : rx.errorString(); }
    // True when the whole text matches the pattern.
    bool matches(const QString &text) const { return matches(WildcardText(text)); }
    bool matches(const WildcardText &text) const;

private:
    QString strPattern;
    QRegularExpression rx;
    // "*x*" is compiled as an unanchored search for x: same answer, no backtracking over ".*".
    bool bSearch = false;
    // Longest run of plain characters of the pattern, in lower case, when it is ASCII: an ASCII text
    // without it cannot match, which spares most expression runs when many rules are tried.
    QByteArray literal;
    // Every plain character of the pattern (lower case): a text lacking one of them cannot match.
    quint64 chars[2] = {0, 0};
    // The pattern is "*" + literal + "*": for an ASCII text the literal search is the whole answer.
    bool bLiteralOnly = false;
};
