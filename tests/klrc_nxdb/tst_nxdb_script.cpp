// The NexusDB script executor: a statement ends with ";" at the end of a line, the body of a
// routine or trigger with a line holding only ";"; the ";" is not sent
#include "KlrScriptSplit.h"
#include "uKLR_NexusDBScript.h"

namespace {

TEST(NexusDBScriptSplit, Statements) {
    klrtest::ExpectScriptSplits<TKLR_NexusDBScript>({
        {"plain statements", {"CREATE TABLE T (A INTEGER);", "INSERT INTO T VALUES (1);", "SELECT * FROM T"},
         {"CREATE TABLE T (A INTEGER)\r\n", "INSERT INTO T VALUES (1)\r\n", "SELECT * FROM T\r\n"}},
        {"a procedure as the module writes it, ended by a lone semicolon",
         {"CREATE PROCEDURE P()", "BEGIN", "  DECLARE X INTEGER;", "  SET X = 1;", "END", ";", "DROP TABLE T;"},
         {"CREATE PROCEDURE P()\r\nBEGIN\r\n  DECLARE X INTEGER;\r\n  SET X = 1;\r\nEND\r\n", "DROP TABLE T\r\n"}},
        {"a trigger", {"create trigger trg after insert on t", "begin", "  update u set n = n + 1;", "end", " ; "},
         {"create trigger trg after insert on t\r\nbegin\r\n  update u set n = n + 1;\r\nend\r\n"}},
        {"a foreign key statement ended on the next line", {"ALTER TABLE T ADD CONSTRAINT FK FOREIGN KEY (A) REFERENCES U (A)", ";"},
         {"ALTER TABLE T ADD CONSTRAINT FK FOREIGN KEY (A) REFERENCES U (A)\r\n"}},
        {"a semicolon inside an open string literal", {"INSERT INTO T VALUES ('a;", "b');", "SELECT 1"},
         {"INSERT INTO T VALUES ('a;\r\nb')\r\n", "SELECT 1\r\n"}},
        {"an empty script", {}, {}},
    });
}

}  // namespace
