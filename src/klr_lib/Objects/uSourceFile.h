// The schema objects' source files (a trigger's, a procedure's, a function's): one XML element
// at the top, named by the object kind, whose SCHEMA_TYPE attribute names the server family it
// was written for, every value an attribute. What every module writes the same way is here: the
// element check, the reading of a file with its refusal in the module's words, the attribute
// texts, the trigger's TIMING and OPERATION letters and the SOURCE text of a line list.
#pragma once

#include <memory>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_DBTypes.h"

class TtvXMLFile;
class TtvXMLNode;

// The top element `tag` (any case) when its SCHEMA_TYPE reads as `schemaType`; null when the
// element or the attribute is missing or names another type (unreadable text counts as 0)
TtvXMLNode* KLR_SourceFileElement(TtvXMLFile& file, const QString& tag, int schemaType);

// Whether the element has every one of the attributes
bool KLR_HasAttributes(const TtvXMLNode* node, std::initializer_list<const char*> names);

// A source file read for loading: the file parsed (its own errors pass on), then the element
// of the kind for the module, else Exception(refusal) before anything of the object changed
class TKLR_SourceFileReader {
public:
    TKLR_SourceFileReader(const QString& fileName, const QString& tag, int schemaType, const QString& refusal);
    ~TKLR_SourceFileReader();
    TtvXMLNode* Element() const { return m_element; }
    // Whether the element has every one of the attributes
    bool Has(std::initializer_list<const char*> names) const;
    // An attribute's text; a missing one reads as an empty text
    QString Text(const char* name) const;
    int Integer(const char* name) const;
    // "0" and "1" as numbers, any other text true only when it is "true" in any case
    bool Boolean(const char* name) const;

private:
    std::unique_ptr<TtvXMLFile> m_file;
    TtvXMLNode* m_element = nullptr;
};

// The letters of a trigger's timing ("B" before, "A" after, "I" instead of, in this order) and
// operations ("U" update, "I" insert, "D" delete, in this order); and the sets of the letters a
// text holds (capitals, any order)
QString KLR_TriggerTimingLetters(TKLR_TriggerFireTiming timing);
QString KLR_TriggerOperationLetters(TKLR_TriggerFireOperations operations);
TKLR_TriggerFireTiming KLR_TriggerTimingOfLetters(const QString& letters);
TKLR_TriggerFireOperations KLR_TriggerOperationsOfLetters(const QString& letters);

// A SOURCE attribute's text: every line followed by CR LF
QString KLR_SourceFileText(const QStringList& lines);
