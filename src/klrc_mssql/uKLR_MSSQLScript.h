// The MS SQL Server script executor: splits a script into batches (a line holding only "GO", or a
// statement ending with ";" outside the body of a procedure, trigger or function) and runs them
// one after the other through one statement, reporting each as server output.
#pragma once

#include <memory>

#include "uKLR_AccessObjects.h"

class KAdoConnection;
class TSQLTokenizer;
class TKLR_Statement;

class TKLR_MSSQLScript : public TKLR_Script {
public:
    TKLR_MSSQLScript();
    ~TKLR_MSSQLScript() override;

    void SetConnection(TKLR_Connection* connection) override;
    KStringList& GetScript() override { return m_script; }
    void SetScript(const KStringList& script) override { m_script = script; }
    void Execute() override;

    // The next batch from the line index on; empty when the script is done (tests use it)
    QString ReadNextBatch();
    void Rewind() { m_line = 0; }

private:
    KStringList m_script;
    int32_t m_line = 0;
    std::unique_ptr<TKLR_Statement> m_statement;
    std::unique_ptr<TSQLTokenizer> m_tokenizer;
};
