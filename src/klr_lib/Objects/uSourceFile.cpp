/*
 * Reads the attributes of a schema object's source file and converts trigger sets to letters and
 * back, and line lists to text. The reader's constructor parses the file and finds the element, or
 * throws, so its accessors use m_element without a null check. The free functions need no reader
 * and keep no state.
 */
#include "uSourceFile.h"

#include "tvXMLParser.h"
#include "uKLR_Exceptions.h"

TtvXMLNode* KLR_SourceFileElement(TtvXMLFile& file, const QString& tag, int schemaType) {
    TtvXMLNode* top = file.NodeByTagname(tag);
    if (!top) return nullptr;
    TtvXMLAttribute* type = top->AttributeByName(QStringLiteral("SCHEMA_TYPE"));
    return type && type->GetAsInteger() == schemaType ? top : nullptr;
}

// The file must be loaded before the element is sought. When this throws, no reader comes into
// being, but m_file is a finished member by then and is still freed.
TKLR_SourceFileReader::TKLR_SourceFileReader(const QString& fileName, const QString& tag, int schemaType, const QString& refusal)
    : m_file(std::make_unique<TtvXMLFile>()) {
    m_file->LoadFromFile(fileName);
    m_element = KLR_SourceFileElement(*m_file, tag, schemaType);
    if (!m_element) throw Exception(refusal);
}

// Defined here because the header only declares TtvXMLFile, and the unique_ptr needs the full type
// to delete it.
TKLR_SourceFileReader::~TKLR_SourceFileReader() = default;

bool KLR_HasAttributes(const TtvXMLNode* node, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (!node->AttributeByName(QString::fromLatin1(name))) return false;
    return true;
}

bool TKLR_SourceFileReader::Has(std::initializer_list<const char*> names) const { return KLR_HasAttributes(m_element, names); }

QString TKLR_SourceFileReader::Text(const char* name) const {
    TtvXMLAttribute* a = m_element->AttributeByName(QString::fromLatin1(name));
    return a ? a->GetAsString() : QString();
}

int TKLR_SourceFileReader::Integer(const char* name) const {
    TtvXMLAttribute* a = m_element->AttributeByName(QString::fromLatin1(name));
    return a ? a->GetAsInteger() : 0;
}

bool TKLR_SourceFileReader::Boolean(const char* name) const {
    TtvXMLAttribute* a = m_element->AttributeByName(QString::fromLatin1(name));
    return a && a->GetAsBoolean();
}

QString KLR_TriggerTimingLetters(TKLR_TriggerFireTiming timing) {
    QString letters;
    if (timing.Contains(tftBefore)) letters += QLatin1Char('B');
    if (timing.Contains(tftAfter)) letters += QLatin1Char('A');
    if (timing.Contains(tftInsteadOf)) letters += QLatin1Char('I');
    return letters;
}

// Here "I" stands for insert, while among the timing letters it stands for instead of, so the two
// texts must not be swapped. Update with insert gives "UI".
QString KLR_TriggerOperationLetters(TKLR_TriggerFireOperations operations) {
    QString letters;
    if (operations.Contains(tfoUpdate)) letters += QLatin1Char('U');
    if (operations.Contains(tfoInsert)) letters += QLatin1Char('I');
    if (operations.Contains(tfoDelete)) letters += QLatin1Char('D');
    return letters;
}

TKLR_TriggerFireTiming KLR_TriggerTimingOfLetters(const QString& letters) {
    TKLR_TriggerFireTiming timing;
    if (letters.contains(QLatin1Char('B'))) timing.Include(tftBefore);
    if (letters.contains(QLatin1Char('A'))) timing.Include(tftAfter);
    if (letters.contains(QLatin1Char('I'))) timing.Include(tftInsteadOf);
    return timing;
}

TKLR_TriggerFireOperations KLR_TriggerOperationsOfLetters(const QString& letters) {
    TKLR_TriggerFireOperations operations;
    if (letters.contains(QLatin1Char('I'))) operations.Include(tfoInsert);
    if (letters.contains(QLatin1Char('U'))) operations.Include(tfoUpdate);
    if (letters.contains(QLatin1Char('D'))) operations.Include(tfoDelete);
    return operations;
}

// The last line gets its CR LF too, so two lines give two line ends; an empty list gives an empty
// text.
QString KLR_SourceFileText(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) text += line + QStringLiteral("\r\n");
    return text;
}
