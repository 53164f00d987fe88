// Keywords, reserved words and built-in functions of each server dialect, read from the keyword
// file of its schema type ("kw_*.txt" in the program's shared data folder) on first use and
// kept for the rest of the run. Words are stored upper-cased; lookups ignore case. Safe to call
// from several threads.
#pragma once

#include <QtCore/QString>

#include "uKLR_DBTypes.h"

class KStringList;

enum TReservedWordType : uint8_t { rwtKeywords = 0, rwtReservedWords = 1, rwtFunctions = 2 };

bool IsReservedKeyword(TKLR_SchemaType schemaType, const QString& word);
// The reserved words of the generic SQL file
bool IsSQLKeyword(const QString& word);
// The words of one list joined with "," in sorted order; an unknown word type raises
// "WordType not implemented in GetReservedWordList"
QString GetWordList(TKLR_SchemaType schemaType, TReservedWordType wordType);
// Upper-cases every string of the list in place; nothing for no list
void UpperStringList(KStringList* list);

// The keyword file of a schema type ("kw_sql.txt", ...); empty outside 0 to 8
QString KeywordFileName(TKLR_SchemaType schemaType);
// The folder the keyword files are read from
QString KeywordFolder();
// Items of a comma text: commas and blanks separate them, double quotes keep an item whole
// (a doubled double quote inside stands for one)
QStringList SplitCommaText(const QString& text);

namespace SQLKeywordsTesting {
// Forgets every list read so far and reads the files from `folder` from now on (empty: the
// program's own folder again)
void UseFolder(const QString& folder);
}  // namespace SQLKeywordsTesting
