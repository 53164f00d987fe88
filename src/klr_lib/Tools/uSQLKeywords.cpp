/*
 * Answers whether a word is reserved and lists the words of a schema type, from one keyword file
 * per type. The first query for a type goes through WordsOf to Load, which parses the file into
 * three sorted lists; later queries use those lists. One shared state holds the folder and the
 * lists, and its mutex is held for the whole query, including the first read of a file.
 */
#include "uSQLKeywords.h"

#include <algorithm>
#include <array>
#include <mutex>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "tvXMLParser.h"
#include "uKLR_Exceptions.h"
#include "uKLR_StringList.h"

namespace {

constexpr int kSchemaTypeCount = 9;

// Indexed by the numeric value of TKLR_SchemaType, so the order must follow that enumeration.
// Types 0 and 2 name the same file, but each loads its own copy of the lists.
const char* const kFiles[kSchemaTypeCount] = {
    "kw_sql.txt",    "kw_interbase.txt", "kw_sql.txt",   "kw_firebird.txt", "kw_mssql.txt",
    "kw_mimer.txt",  "kw_mysql.txt",     "kw_oracle.txt", "kw_nexus.txt",
};

// A sorted list of upper-cased words without duplicates
class TWordList {
public:
    void Add(const QString& word) { m_words.push_back(word.toUpper()); }
    // Must run after the last Add and before Contains, whose binary search needs sorted words.
    // Sorting also comes before unique, which removes just adjacent equals: "select", "from",
    // "Select" end up as FROM, SELECT.
    void Finish() {
        std::sort(m_words.begin(), m_words.end());
        m_words.erase(std::unique(m_words.begin(), m_words.end()), m_words.end());
    }
    bool Contains(const QString& word) const {
        return std::binary_search(m_words.begin(), m_words.end(), word.toUpper());
    }
    QString Joined() const { return QStringList(m_words.begin(), m_words.end()).join(QLatin1Char(',')); }

private:
    std::vector<QString> m_words;
};

struct TSchemaWords {
    bool loaded = false;
    TWordList reserved;
    TWordList functions;
    TWordList keywords;
};

struct TState {
    std::mutex lock;
    QString folder;  // empty: the program's own
    std::array<TSchemaWords, kSchemaTypeCount> lists;
};

// A local static is built on the first call, and the language makes that safe when several threads
// arrive at once.
TState& KeywordsState() {
    static TState state;
    return state;
}

// With `required` set, a missing node fails the assertion; otherwise the list simply stays empty.
void FillFrom(TtvXMLNode* specs, const char* tag, TWordList& list, bool required) {
    TtvXMLNode* node = specs->NodeByTagname(QLatin1String(tag));
    if (!node) {
        KLR_ASSERT(!required, "uSQLKeywords", "Assertion failure");
        return;
    }
    for (const QString& item : SplitCommaText(TtvXMLAttribute::GetAsString(node->AttributeByName(QStringLiteral("value")))))
        list.Add(item);
}

void Load(TSchemaWords& words, const QString& fileName) {
    // Starts from empty lists, so nothing from an earlier load is mixed in.
    words = TSchemaWords{};
    words.loaded = true;  // a file that cannot be read is not tried again
    try {
        TtvXMLFile file;
        file.LoadFromFile(fileName);
        TtvXMLNode* specs = file.NodeByTagname(QStringLiteral("highlighter_specs"));
        KLR_ASSERT(specs, "uSQLKeywords", "Assertion failure");
        FillFrom(specs, "keywords", words.keywords, true);
        FillFrom(specs, "reserved", words.reserved, true);
        FillFrom(specs, "functions", words.functions, false);
    } catch (...) {
        // a missing or broken file leaves what was read so far
    }
    // Runs after a failed read too, because words collected before the exception must also be
    // sorted before they are searched.
    words.keywords.Finish();
    words.reserved.Finish();
    words.functions.Finish();
}

// The lists of a schema type, read on first use; nullptr outside 0 to 8. Call with the lock held.
TSchemaWords* WordsOf(TState& state, TKLR_SchemaType schemaType) {
    const int index = int(schemaType);
    if (index < 0 || index >= kSchemaTypeCount) return nullptr;
    TSchemaWords& words = state.lists[size_t(index)];
    if (!words.loaded) {
        const QString folder = state.folder.isEmpty() ? KeywordFolder() : state.folder;
        Load(words, QDir(folder).filePath(QLatin1String(kFiles[index])));
    }
    return &words;
}

}  // namespace

QString KeywordFileName(TKLR_SchemaType schemaType) {
    const int index = int(schemaType);
    return index >= 0 && index < kSchemaTypeCount ? QLatin1String(kFiles[index]) : QString();
}

QString KeywordFolder() {
    const QString bin = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    // With the program in /opt/app/bin this gives /opt/app/share/keldara once cleaned. If that is
    // no directory, the files are expected beside the program.
    const QString share = QDir(bin).absoluteFilePath(QStringLiteral("../share/keldara"));
    return QFileInfo(share).isDir() ? QDir::cleanPath(share) : bin;
}

// Blanks separate items just as commas do, and quotes protect both. The text a, "b,c" d,,"e""f"
// gives the four items a then b,c then d then e"f. A quote that is never closed runs to the end of
// the text.
QStringList SplitCommaText(const QString& text) {
    QStringList items;
    const qsizetype n = text.size();
    qsizetype p = 0;
    // Counts control characters such as tabs and line breaks as blanks too, so a value may span
    // several lines.
    auto isBlank = [&](qsizetype i) { return text[i].unicode() <= ' '; };
    while (p < n && isBlank(p)) ++p;
    while (p < n) {
        QString item;
        if (text[p] == QLatin1Char('"')) {
            ++p;
            while (p < n) {
                if (text[p] == QLatin1Char('"')) {
                    // A doubled quote inside quotes stands for one quote character and does not
                    // end the item.
                    if (p + 1 < n && text[p + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            const qsizetype start = p;
            while (p < n && !isBlank(p) && text[p] != QLatin1Char(',')) ++p;
            item = text.mid(start, p - start);
        }
        // an empty item (two commas in a row) is no word
        if (!item.isEmpty()) items << item;
        while (p < n && isBlank(p)) ++p;
        // At most one comma is consumed per round. A second one starts the next round as an empty
        // item, which is dropped, so the loop still moves forward.
        if (p < n && text[p] == QLatin1Char(',')) {
            ++p;
            while (p < n && isBlank(p)) ++p;
        }
    }
    return items;
}

// The case of the word does not matter, as Contains upper-cases it. A schema type outside the
// table gives false.
bool IsReservedKeyword(TKLR_SchemaType schemaType, const QString& word) {
    TState& state = KeywordsState();
    std::lock_guard<std::mutex> guard(state.lock);
    const TSchemaWords* words = WordsOf(state, schemaType);
    return words && words->reserved.Contains(word);
}

bool IsSQLKeyword(const QString& word) { return IsReservedKeyword(TKLR_SchemaType(0), word); }

QString GetWordList(TKLR_SchemaType schemaType, TReservedWordType wordType) {
    // Checked before the lock and before any file is read; values past rwtFunctions have no list.
    if (int(wordType) > int(rwtFunctions)) throw Exception(QStringLiteral("WordType not implemented in GetReservedWordList"));
    TState& state = KeywordsState();
    std::lock_guard<std::mutex> guard(state.lock);
    const TSchemaWords* words = WordsOf(state, schemaType);
    if (!words) return QString();
    switch (wordType) {
    case rwtKeywords: return words->keywords.Joined();
    case rwtReservedWords: return words->reserved.Joined();
    case rwtFunctions: return words->functions.Joined();
    }
    return QString();
}

void UpperStringList(KStringList* list) {
    if (!list) return;
    for (QString& s : list->Lines()) s = s.toUpper();
}

void SQLKeywordsTesting::UseFolder(const QString& folder) {
    TState& state = KeywordsState();
    std::lock_guard<std::mutex> guard(state.lock);
    state.folder = folder;
    // Clearing the lists also resets `loaded`, so each type is read again from the new folder on
    // its next query. An empty folder returns to the program's own.
    for (TSchemaWords& w : state.lists) w = TSchemaWords{};
}
