#pragma once

#include <QRegularExpression>
#include <QString>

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
    bool matches(const QString &text) const;

private:
    QString strPattern;
    QRegularExpression rx;
    // "*x*" is compiled as an unanchored search for x: same answer, no backtracking over ".*".
    bool bSearch = false;
};
