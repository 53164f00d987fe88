// The mask language of masked text values: a mask is compiled once per run into a flat stream
// of 64-bit items (GetMaskedCommands) and evaluated once per row (KNextMaskedValue, which the
// text filler's GetNextMaskedValue calls). Single letters stand for random characters, bracketed
// text is copied, #S and #R give counters and random numbers with optional zero padding, and
// {F<mode>:<file>} draws lines from a text file (r random, s sequential, u unique).
//
// Ownership: a compiled file command holds a plain pointer to the line list of its file; the
// lists belong to a TMaskedFiles, which must outlive the commands that point into it. Commands
// naming one file share one list.
// Threads: compiled commands and their files are used by one run's thread.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <QtCore/QString>

#include "uKLR_StringList.h"

class TFillRandom;

using TMaskedCommands = std::vector<int64_t>;

// Items per command code (index = code); -1: variable, ended by an item 0
inline constexpr std::array<int, 14> MV_CMD_LENGTHS = {0, -1, -1, -1, 1, 1, 1, 1, 1, 1, 2, 4, 1, 5};

enum TMaskedCommandCode : int {
    mvLiteral = 1,
    mvFile = 3,
    mvUpper = 4,
    mvLower = 5,
    mvLetter = 6,
    mvRandomChar = 7,
    mvDigit = 8,
    mvHexDigit = 9,
    mvCounter = 10,
    mvPaddedCounter = 11,
    mvRandomNumber = 12,
    mvPaddedRandomNumber = 13,
};

// The files a mask's file commands read, by name, each with its lines
class TMaskedFiles {
public:
    int Count() const { return int(m_items.size()); }
    const QString& Name(int i) const { return m_items[size_t(i)].first; }
    KStringList* Lines(int i) const { return m_items[size_t(i)].second.get(); }
    // The list of a loaded file, nullptr when the name is not loaded
    KStringList* Find(const QString& name) const;
    KStringList* Add(const QString& name, std::unique_ptr<KStringList> lines);
    void Clear() { m_items.clear(); }

private:
    std::vector<std::pair<QString, std::unique_ptr<KStringList>>> m_items;
};

// Compiles a mask; raises Exception (or EConvertError) with the message of the rejection
TMaskedCommands GetMaskedCommands(const QString& mask);

// Points every file command at the lines of its file, loading each file once (names as given:
// relative names are relative to the current folder). A file that cannot be read raises an
// Exception naming it.
void KLoadMaskedFiles(TMaskedCommands& commands, TMaskedFiles& files);

// The names of the files the commands read, in command order
QStringList KMaskedFileNames(const TMaskedCommands& commands);

// One value of the compiled mask; advances its counters and, in unique mode, removes the line
// drawn. Raises Exception when a file runs out or a value cannot be formed; `columnName` names
// the column in the message of a file without lines.
QString KNextMaskedValue(TMaskedCommands& commands, TFillRandom& random, const QString& columnName = QString());

// Reads a text file as lines (CR LF, LF or CR ends a line); false when it cannot be read
bool KLoadTextLines(const QString& fileName, KStringList& lines);
