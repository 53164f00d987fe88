// The source files of triggers, stored procedures and stored functions (KLR_SourceFileElement):
// SCHEMA_TYPE 4. A trigger's file keeps its name, active flag, timing, operations, NOT FOR
// REPLICATION and body; a routine's its name and its whole definition. Relation, comment,
// description, parameters and flags are not kept: they follow from the source on the server.
#include "tvXMLParser.h"
#include "uMSSQLStoredFunction.h"
#include "uMSSQLStoredProcedure.h"
#include "uMSSQLTrigger.h"
#include "uSourceFile.h"

namespace {
// The saving methods write this number and the loading methods hand it to the reader as the
// expected type. It is part of the file format, so a changed value of stMSSQL would no longer
// match files already written.
constexpr int kMSSourceFileType = int(stMSSQL);
}  // namespace

// Everything goes into attributes of one TRIGGER element, with no child nodes. The attribute names
// are a contract with LoadFromXMLFile, which asks for the same ones, so a renamed or added
// attribute has to change in both methods.
void TMSSQLTrigger::SaveToXMLFile(const QString& fileName) {
    TtvXMLFile file;
    TtvXMLNode* top = file.AddNode(QStringLiteral("TRIGGER"));
    top->AddAttribute(QStringLiteral("SCHEMA_TYPE"), QString::number(kMSSourceFileType));
    top->AddAttribute(QStringLiteral("NAME"), GetName());
    top->AddAttribute(QStringLiteral("ACTIVE"), m_s.Active ? QStringLiteral("1") : QStringLiteral("0"));
    // Timing and operations are stored as letters; loading turns them back with the matching
    // OfLetters functions, so the file does not depend on the numbering of those enumerations.
    top->AddAttribute(QStringLiteral("TIMING"), KLR_TriggerTimingLetters(m_s.Timing));
    top->AddAttribute(QStringLiteral("OPERATION"), KLR_TriggerOperationLetters(m_s.Operations));
    top->AddAttribute(QStringLiteral("NOT_FOR_REPLICATION"), m_ms.NotForReplication ? QStringLiteral("1") : QStringLiteral("0"));
    KStringList lines;
    lines.SetText(m_s.Source);
    top->AddAttribute(QStringLiteral("SOURCE"), KLR_SourceFileText(lines.Lines()));
    file.SaveToFile(fileName);
}

// The reader is built before a field is touched, so a file it refuses by an exception leaves the
// trigger as it was. The name and source go through their setters, while the other four values are
// written straight into the records.
void TMSSQLTrigger::LoadFromXMLFile(const QString& fileName) {
    TKLR_SourceFileReader file(fileName, QStringLiteral("TRIGGER"), kMSSourceFileType, QStringLiteral("File is not an MS SQL Server trigger file."));
    SetName(file.Text("NAME"));
    SetSource(file.Text("SOURCE"));
    // A nonzero number counts as active: the "1" that saving writes gives true, "0" gives false.
    m_s.Active = file.Integer("ACTIVE") != 0;
    m_s.Timing = KLR_TriggerTimingOfLetters(file.Text("TIMING"));
    m_s.Operations = KLR_TriggerOperationsOfLetters(file.Text("OPERATION"));
    m_ms.NotForReplication = file.Boolean("NOT_FOR_REPLICATION");
}

// Procedures and functions share this layout and differ in the element name alone, which the
// caller passes. The name is kept beside the source because loading sets it from its own attribute
// and does not parse the definition for it.
void TMSSQLRoutine::SaveRoutineFile(const QString& fileName, const QString& element) {
    TtvXMLFile file;
    TtvXMLNode* top = file.AddNode(element);
    top->AddAttribute(QStringLiteral("NAME"), GetName());
    top->AddAttribute(QStringLiteral("SCHEMA_TYPE"), QString::number(kMSSourceFileType));
    top->AddAttribute(QStringLiteral("SOURCE"), KLR_SourceFileText(Source().Lines()));
    file.SaveToFile(fileName);
}

// The element and the refusal text come from the derived class. The element has to be the one its
// SaveToXMLFile passes, since it tells a procedure's file from a function's.
void TMSSQLRoutine::LoadRoutineFile(const QString& fileName, const QString& element, const QString& refusal) {
    TKLR_SourceFileReader file(fileName, element, kMSSourceFileType, refusal);
    SetName(file.Text("NAME"));
    // Replaces the whole definition in the source list directly, without going through
    // SetSourceWhereChanged as the source setters of the derived classes do.
    Source().SetText(file.Text("SOURCE"));
}

void TMSSQLStoredProcedure::SaveToXMLFile(const QString& fileName) { SaveRoutineFile(fileName, QStringLiteral("STORED_PROCEDURE")); }

void TMSSQLStoredProcedure::LoadFromXMLFile(const QString& fileName) {
    LoadRoutineFile(fileName, QStringLiteral("STORED_PROCEDURE"), QStringLiteral("File is not an MS SQL procedure file."));
}

void TMSSQLStoredFunction::SaveToXMLFile(const QString& fileName) { SaveRoutineFile(fileName, QStringLiteral("STORED_FUNCTION")); }

void TMSSQLStoredFunction::LoadFromXMLFile(const QString& fileName) {
    LoadRoutineFile(fileName, QStringLiteral("STORED_FUNCTION"), QStringLiteral("File is not an MS SQL function file."));
}
