#include "uKLR_PasswordMask.h"

#include <algorithm>
#include <vector>

namespace {

const QString kMask = QStringLiteral("********");

struct Token {
    enum Kind { Word, String, Number, Symbol } kind;
    qsizetype start;
    qsizetype length;
    qsizetype quoteAt;  // String: position of the opening quote (after an N or X prefix)
    QChar quote;
};

// "#" belongs to names on most servers (SQL Server's #temp) and starts a comment on MySQL
bool IsWordChar(QChar c, bool mysql) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('@') ||
           (c == QLatin1Char('#') && !mysql);
}

// The length of the opening of an executable comment at `i` ("/*!", "/*!50000", "/*M!",
// "/*M!100100"), 0 for anything else. What such a comment holds is statement text to MySQL and
// MariaDB, and a comment, whose text nobody runs, to the other servers.
qsizetype ExecutableCommentOpening(const QString& s, qsizetype i) {
    qsizetype j = i + 2;
    if (j < s.size() && s[j] == QLatin1Char('M')) ++j;
    if (j >= s.size() || s[j] != QLatin1Char('!')) return 0;
    ++j;
    while (j < s.size() && s[j].isDigit()) ++j;
    return j - i;
}

std::vector<Token> Scan(const QString& s, bool mysql) {
    std::vector<Token> tokens;
    const qsizetype n = s.size();
    qsizetype i = 0;
    bool inExecutableComment = false;
    auto quoted = [&](qsizetype from, QChar q) {  // index after the closing quote
        qsizetype j = from + 1;
        while (j < n) {
            if (mysql && s[j] == QLatin1Char('\\')) {
                j += 2;
                continue;
            }
            if (s[j] == q) {
                if (j + 1 < n && s[j + 1] == q) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    };
    // MySQL takes "--" for a comment only when a blank or a control character follows it
    auto lineComment = [&](qsizetype at) {
        if (mysql && s[at] == QLatin1Char('#')) return true;
        if (s[at] != QLatin1Char('-') || at + 1 >= n || s[at + 1] != QLatin1Char('-')) return false;
        return !mysql || at + 2 >= n || s[at + 2].isSpace() || s[at + 2].category() == QChar::Other_Control;
    };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (lineComment(i)) {
            while (i < n && s[i] != QLatin1Char('\n')) ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            if (const qsizetype opening = inExecutableComment ? 0 : ExecutableCommentOpening(s, i)) {
                inExecutableComment = true;
                i += opening;
                continue;
            }
            const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (inExecutableComment && c == QLatin1Char('*') && i + 1 < n && s[i + 1] == QLatin1Char('/')) {
            inExecutableComment = false;
            i += 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = quoted(i, c);
            tokens.push_back({Token::String, i, end - i, i, c});
            i = end;
        } else if ((c == QLatin1Char('N') || c == QLatin1Char('n')) && i + 1 < n && s[i + 1] == QLatin1Char('\'') &&
                   (i == 0 || !IsWordChar(s[i - 1], mysql))) {
            const qsizetype end = quoted(i + 1, s[i + 1]);
            tokens.push_back({Token::String, i, end - i, i + 1, s[i + 1]});
            i = end;
        } else if (c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const qsizetype end = s.indexOf(close, i + 1);
            const qsizetype stop = end < 0 ? n : end + 1;
            tokens.push_back({Token::Word, i, stop - i, -1, QChar()});
            i = stop;
        } else if (c.isDigit()) {
            qsizetype j = i;
            while (j < n && IsWordChar(s[j], mysql)) ++j;
            tokens.push_back({Token::Number, i, j - i, -1, QChar()});
            i = j;
        } else if (IsWordChar(c, mysql)) {
            qsizetype j = i;
            while (j < n && IsWordChar(s[j], mysql)) ++j;
            tokens.push_back({Token::Word, i, j - i, -1, QChar()});
            i = j;
        } else {
            tokens.push_back({Token::Symbol, i, 1, -1, QChar()});
            ++i;
        }
    }
    return tokens;
}

// A password the text holds: the token, and the characters of the secret itself (inside the
// quotes of a literal, the whole of a bare word or a hexadecimal number)
struct Secret {
    Token token;
    qsizetype from;  // the secret's characters
    qsizetype to;
};

std::vector<Secret> Secrets(const QString& sql, bool mysql) {
    const std::vector<Token> t = Scan(sql, mysql);
    const size_t n = t.size();
    auto word = [&](size_t i, const char* w) {
        return i < n && t[i].kind == Token::Word &&
               QStringView(sql).mid(t[i].start, t[i].length).compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    };
    auto symbol = [&](size_t i, char c) { return i < n && t[i].kind == Token::Symbol && sql[t[i].start] == QLatin1Char(c); };
    std::vector<size_t> masked;  // token indexes
    auto mask = [&](size_t i) {
        if (i < n && std::find(masked.begin(), masked.end(), i) == masked.end()) masked.push_back(i);
    };
    auto literal = [&](size_t i) {
        return i < n && (t[i].kind == Token::String ||
                         (t[i].kind == Token::Number && sql.mid(t[i].start, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0));
    };
    // A statement starts here: the text's start, after ";" or a block keyword
    auto statementStart = [&](size_t i) {
        return i == 0 || symbol(i - 1, ';') || word(i - 1, "BEGIN") || word(i - 1, "THEN") || word(i - 1, "ELSE") ||
               word(i - 1, "DO");
    };
    // PASSWORD = ... is a password option after WITH or BY (CREATE LOGIN ... WITH PASSWORD =,
    // ENCRYPTION BY PASSWORD =), in a WITH option list (..., PASSWORD =) and in SET PASSWORD =;
    // elsewhere (UPDATE ... SET a = 1, password = '...', WHERE password = '...') it is a column
    auto passwordOption = [&](size_t i) {
        if (i == 0) return false;
        if (word(i - 1, "WITH") || word(i - 1, "BY")) return true;
        if (word(i - 1, "SET")) return statementStart(i - 1);
        if (!symbol(i - 1, ',')) return false;
        int depth = 0;
        for (size_t j = i - 1; j-- > 0;) {
            if (symbol(j, ')')) ++depth;
            else if (symbol(j, '(')) {
                if (depth == 0) return false;
                --depth;
            } else if (depth == 0) {
                if (word(j, "WITH")) return true;
                if (symbol(j, ';') || word(j, "SET") || word(j, "WHERE") || word(j, "VALUES") || word(j, "SELECT"))
                    return false;
            }
        }
        return false;
    };
    // System procedures that take passwords as arguments: the 0-based positions of those
    // arguments, and their parameter names when they are passed by name
    struct PasswordProcedure {
        const char* name;
        unsigned positions;  // bit k: the argument at position k
        const char* parameters[2];
    };
    static const PasswordProcedure kProcedures[] = {
        {"sp_addlogin", 1u << 1, {"@passwd", nullptr}},
        {"sp_password", 1u << 0 | 1u << 1, {"@old", "@new"}},
        {"sp_addapprole", 1u << 1, {"@password", nullptr}},
        {"sp_setapprole", 1u << 1, {"@password", nullptr}},
        {"sp_approlepassword", 1u << 1, {"@newpwd", nullptr}},
        {"sp_addlinkedsrvlogin", 1u << 4, {"@rmtpassword", nullptr}},
    };
    auto procedureAt = [&](size_t i) -> const PasswordProcedure* {
        if (i >= n || t[i].kind != Token::Word) return nullptr;
        const PasswordProcedure* found = nullptr;
        for (const PasswordProcedure& p : kProcedures)
            if (word(i, p.name)) found = &p;
        if (!found) return nullptr;
        // called, not merely named: EXEC [@rc =] [db.schema.]name, or a batch's first statement
        size_t k = i;
        while (k >= 1 && (symbol(k - 1, '.') || (symbol(k, '.') && t[k - 1].kind == Token::Word))) --k;
        if (k >= 2 && symbol(k - 1, '=') && t[k - 2].kind == Token::Word &&
            sql[t[k - 2].start] == QLatin1Char('@'))
            k -= 2;
        if (k >= 1 && (word(k - 1, "EXEC") || word(k - 1, "EXECUTE"))) return found;
        return k == i && (statementStart(i) || word(i - 1, "GO")) ? found : nullptr;
    };
    auto maskProcedureArguments = [&](size_t i, const PasswordProcedure& p) {
        size_t j = i + 1;
        for (int position = 0; j < n; ++position) {
            const bool named = t[j].kind == Token::Word && sql[t[j].start] == QLatin1Char('@') && symbol(j + 1, '=');
            bool secret = false;
            if (named) {
                for (const char* parameter : p.parameters) secret = secret || (parameter && word(j, parameter));
                j += 2;
            } else {
                secret = position < 32 && (p.positions >> position & 1u) != 0;
            }
            if (j >= n) break;
            if (secret && literal(j)) mask(j);
            if (!symbol(j + 1, ',')) break;
            j += 2;
        }
    };
    for (size_t i = 0; i < n; ++i) {
        if (const PasswordProcedure* p = procedureAt(i)) {
            maskProcedureArguments(i, *p);
        } else if (word(i, "PASSWORD") || word(i, "OLD_PASSWORD")) {
            if (i > 0 && symbol(i - 1, '.')) continue;  // a qualified column
            size_t j = i + 1;
            if (literal(j)) {  // PASSWORD '...' (CREATE USER ... PASSWORD '...')
                mask(j);
            } else if (symbol(j, '(') && literal(j + 1)) {  // the function PASSWORD('...')
                mask(j + 1);
            } else if (symbol(j, '=')) {
                ++j;
                if (symbol(j, '(')) ++j;
                if (literal(j) && (word(i, "OLD_PASSWORD") || passwordOption(i))) mask(j);
            }
        } else if (word(i, "MASTER_PASSWORD") || word(i, "SOURCE_PASSWORD")) {  // replication
            if (symbol(i + 1, '=') && literal(i + 2)) mask(i + 2);
        } else if (word(i, "IDENTIFIED")) {
            size_t j = i + 1;
            if (word(j, "WITH") || word(j, "VIA")) {
                // IDENTIFIED {WITH | VIA} plugin [{BY | USING | AS} ...] [OR plugin ...]: the
                // authentication string after USING or AS of each plug-in; PASSWORD('...')
                // after USING is the function, masked on its own
                bool by = false;
                for (; word(j, "WITH") || word(j, "VIA") || word(j, "OR"); j += 2) {
                    if (j + 1 >= n || (t[j + 1].kind != Token::Word && t[j + 1].kind != Token::String)) break;
                    const bool usingOrAs = word(j + 2, "USING") || word(j + 2, "AS");
                    if (word(j + 2, "BY")) {
                        by = true;
                        j += 2;
                        break;
                    } else if (usingOrAs && literal(j + 3)) {
                        mask(j + 3);
                        j += 2;
                    } else if (usingOrAs && word(j + 3, "PASSWORD") && symbol(j + 4, '(') && symbol(j + 6, ')')) {
                        j += 5;
                    }
                }
                if (!by) continue;
            }
            if (!word(j, "BY")) continue;
            ++j;
            if (word(j, "PASSWORD") || word(j, "VALUES")) ++j;  // a hash follows
            if (word(j, "RANDOM") && word(j + 1, "PASSWORD")) continue;  // no password in the text
            if (j < n && (t[j].kind == Token::String || t[j].kind == Token::Word)) mask(j);
            // the old or current password after REPLACE
            if (word(j + 1, "REPLACE") && j + 2 < n && (t[j + 2].kind == Token::String || t[j + 2].kind == Token::Word))
                mask(j + 2);
        } else if (word(i, "SET") && word(i + 1, "PASSWORDS") && word(i + 2, "ADD") && statementStart(i)) {
            if (literal(i + 3)) mask(i + 3);  // a table password handed to a NexusDB session
        } else if (word(i, "SET") && word(i + 1, "PASSWORD") && statementStart(i) &&
                   !(i + 2 < n && t[i + 2].kind == Token::String)) {
            for (size_t j = i + 2; j < n && !symbol(j, ';'); ++j) {
                if (!symbol(j, '=')) continue;
                if (j + 1 < n && t[j + 1].kind == Token::String) {
                    mask(j + 1);
                    if (word(j + 2, "REPLACE") && literal(j + 3)) mask(j + 3);  // the current password
                }
                break;
            }
        }
    }
    std::sort(masked.begin(), masked.end());
    std::vector<Secret> secrets;
    secrets.reserve(masked.size());
    for (size_t i : masked) {
        const Token& k = t[i];
        if (k.kind != Token::String) {
            secrets.push_back({k, k.start, k.start + k.length});
            continue;
        }
        const qsizetype end = k.start + k.length;
        const bool closed = end - k.quoteAt >= 2 && sql[end - 1] == k.quote;
        secrets.push_back({k, k.quoteAt + 1, closed ? end - 1 : end});
    }
    return secrets;
}

// The text with each of the ranges [from, to) replaced by the mask, overlapping and touching
// ranges by one mask
QString Masked(const QString& text, std::vector<std::pair<qsizetype, qsizetype>> ranges) {
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<qsizetype, qsizetype>> merged;
    for (const auto& r : ranges) {
        if (!merged.empty() && r.first <= merged.back().second) merged.back().second = std::max(merged.back().second, r.second);
        else merged.push_back(r);
    }
    QString out = text;
    for (auto it = merged.rbegin(); it != merged.rend(); ++it) out.replace(it->first, it->second - it->first, kMask);
    return out;
}

}  // namespace

QString PasswordMask() { return kMask; }

QString MaskPasswordLiterals(const QString& sql, bool mysql) {
    const std::vector<Secret> secrets = Secrets(sql, mysql);
    QString out = sql;
    for (auto it = secrets.rbegin(); it != secrets.rend(); ++it) {
        const Token& k = it->token;
        if (k.kind == Token::String) {
            const QString replacement = sql.mid(k.start, k.quoteAt - k.start) + k.quote + kMask + k.quote;
            out.replace(k.start, k.length, replacement);
        } else {
            out.replace(k.start, k.length, kMask);
        }
    }
    return out;
}

QString MaskPasswordsInServerMessage(const QString& message, const QString& statement, bool mysql) {
    // A quote of the statement shorter than this that covers only the start of a secret is
    // taken for chance (a message's own 'T... beside a password 'Tiger'); servers that cut a
    // quote cut it far later (MariaDB after 80 characters)
    constexpr qsizetype kCutQuote = 12;
    std::vector<std::pair<qsizetype, qsizetype>> ranges;  // of the message, to mask
    const qsizetype m = message.size(), n = statement.size();
    for (const Secret& secret : Secrets(statement, mysql)) {
        if (secret.to <= secret.from) continue;
        // the literal's opening quote, or a bare secret's first character
        const qsizetype anchor = secret.token.kind == Token::String ? secret.token.quoteAt : secret.from;
        for (qsizetype j = message.indexOf(statement[anchor]); j >= 0; j = message.indexOf(statement[anchor], j + 1)) {
            qsizetype back = 0, ahead = 0;
            while (back < j && back < anchor && message[j - back - 1] == statement[anchor - back - 1]) ++back;
            while (j + ahead < m && anchor + ahead < n && message[j + ahead] == statement[anchor + ahead]) ++ahead;
            const qsizetype end = anchor + ahead;  // where the quote of the statement stops
            if (end <= secret.from) continue;
            // a bare secret is a quote's only where what comes before it is quoted too
            if (anchor == secret.from && anchor > 0 && back == 0) continue;
            // the whole secret with what follows it (or the statement's end), or a long quote
            const bool whole = end > secret.to || end == n;
            if (!whole && back + ahead < kCutQuote) continue;
            ranges.emplace_back(j + (secret.from - anchor), j + (std::min(end, secret.to) - anchor));
        }
    }
    return MaskPasswordLiterals(Masked(message, std::move(ranges)), mysql);
}

QString MaskPasswordValue(const QString& text, const QStringList& forms) {
    std::vector<std::pair<qsizetype, qsizetype>> ranges;
    for (const QString& form : forms) {
        if (form.isEmpty()) continue;
        for (qsizetype at = text.indexOf(form); at >= 0; at = text.indexOf(form, at + 1)) ranges.emplace_back(at, at + form.size());
    }
    return Masked(text, std::move(ranges));
}
