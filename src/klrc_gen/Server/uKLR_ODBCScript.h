// The script executor the server libraries share: it splits a script into statements by its
// server's rules (a line holding only the end mark, or a statement ending with ";" outside the
// body of a routine or block) and runs them one after the other through one statement of the
// library, reporting each as server output.
#pragma once

#include <memory>

#include <QtCore/QList>
#include <QtCore/QStringList>

#include "uKLR_AccessObjects.h"

class TSQLTokenizer;
class TKLR_Statement;

// How a server's scripts split into statements
struct TKLR_ScriptRules {
    // A line holding only this (any letter case, blanks around it) ends the statement; the line
    // itself is not sent
    QString EndLine;
    // Statements starting with one of these phrases (upper case) hold ";" in their body: only
    // the end line ends them
    QList<QStringList> BodyStarts;
    // A statement that ends with ";" outside a body keeps it (false: the ";" is not sent)
    bool KeepSemicolon = true;
};

class TKLR_BatchScript : public TKLR_Script {
public:
    explicit TKLR_BatchScript(TKLR_ScriptRules rules);
    ~TKLR_BatchScript() override;

    KStringList& GetScript() override { return m_script; }
    void SetScript(const KStringList& script) override { m_script = script; }
    void Execute() override;

    // The next statement from the line index on; empty when the script is done (tests use it)
    QString ReadNextBatch();
    void Rewind() { m_line = 0; }

protected:
    // After a statement ran without error (the library's server output of its own)
    virtual void StatementDone(TKLR_Statement& statement) { (void)statement; }

private:
    TKLR_ScriptRules m_rules;
    KStringList m_script;
    int32_t m_line = 0;
    std::unique_ptr<TKLR_Statement> m_statement;
    std::unique_ptr<TSQLTokenizer> m_tokenizer;
};

// The batch script of one library: it runs on that library's connections only
template <class Connection>
class TKLR_BatchScriptOf : public TKLR_BatchScript {
public:
    using TKLR_BatchScript::TKLR_BatchScript;

    void SetConnection(TKLR_Connection* connection) override {
        KLR_ASSERT(dynamic_cast<Connection*>(connection) != nullptr, "uKLR_ODBCScript",
                   "SetConnection - a connection of another library");
        TKLR_Script::SetConnection(connection);
    }
};
