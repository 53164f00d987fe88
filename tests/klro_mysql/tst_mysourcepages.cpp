// The MySQL source pages' declarations through the shared source-memo link: "Insert as
// Variables" puts "DECLARE <name> <type>;" lines right after the body's first BEGIN, found as a
// whole word outside comments and quoted text, and wraps a body without one in BEGIN ... END.
#include <gtest/gtest.h>

#include "uMySQLSourcePages.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

TEST(MySQLSourceDeclarations, TheLinesGoRightAfterTheFirstWholeWordBegin) {
    const TSourceDeclarations& form = MySQLSourceDeclarations();
    EXPECT_EQ(SourceDeclarationLine(QStringLiteral("v_id"), QStringLiteral("INT(11)"), form), "DECLARE v_id INT(11);\r\n");
    const QStringList one{SourceDeclarationLine(QStringLiteral("v_c"), QStringLiteral("INT(11)"), form)};
    const QStringList two{SourceDeclarationLine(QStringLiteral("v_a"), QStringLiteral("INT(11)"), form),
                          SourceDeclarationLine(QStringLiteral("v_b"), QStringLiteral("VARCHAR(10)"), form)};
    const struct Case {
        const char* what;
        QString source;
        QStringList lines;
        QString expected;
    } cases[] = {
        {"an empty body is wrapped, an empty line before END", QString(), one,
         QStringLiteral("BEGIN\r\nDECLARE v_c INT(11);\r\n\r\nEND")},
        {"BEGIN ending its line: the lines after it, the body's line break after them",
         QStringLiteral("BEGIN\r\n  SET NEW.a = 1;\r\nEND"), two,
         QStringLiteral("BEGIN\r\nDECLARE v_a INT(11);\r\nDECLARE v_b VARCHAR(10);\r\n  SET NEW.a = 1;\r\nEND")},
        {"one line: what followed BEGIN starts the line after the declarations", QStringLiteral("BEGIN SET NEW.a = 1; END"), one,
         QStringLiteral("BEGIN\r\nDECLARE v_c INT(11);\r\n SET NEW.a = 1; END")},
        {"BEGIN only in a comment and a string: wrapped", QStringLiteral("# BEGIN\r\nSET NEW.a = 'BEGIN'"), one,
         QStringLiteral("BEGIN\r\nDECLARE v_c INT(11);\r\n# BEGIN\r\nSET NEW.a = 'BEGIN'\r\nEND")},
        // The ends of longer names are no BEGIN: the declarations stay out of the statements
        {"v_begin", QStringLiteral("SET v_begin = 1; BEGIN END"), one,
         QStringLiteral("SET v_begin = 1; BEGIN\r\nDECLARE v_c INT(11);\r\n END")},
        {"XBEGIN", QStringLiteral("CALL XBEGIN (1); BEGIN END"), one, QStringLiteral("CALL XBEGIN (1); BEGIN\r\nDECLARE v_c INT(11);\r\n END")},
        {"nothing collected changes nothing", QStringLiteral("BEGIN END"), QStringList{QStringLiteral("  \r\n")},
         QStringLiteral("BEGIN END")},
    };
    for (const Case& c : cases) EXPECT_EQ(SourceInsertDeclarations(c.source, c.lines, form), c.expected) << c.what;
}

TEST(MySQLSourceDeclarations, TheFamilysFormStaysBeforeTheFirstBegin) {
    // The default form, which the InterBase and Firebird pages use
    const QStringList lines{SourceDeclarationLine(QStringLiteral("V"), QStringLiteral("INTEGER"))};
    EXPECT_EQ(lines[0], "DECLARE VARIABLE V INTEGER;\r\n");
    EXPECT_EQ(SourceInsertDeclarations(QStringLiteral("AS\r\nBEGIN\r\nEND"), lines), "AS\r\nDECLARE VARIABLE V INTEGER;\r\nBEGIN\r\nEND");
}
