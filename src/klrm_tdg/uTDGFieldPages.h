// The decisions of the test data generator window that need no widget: per fill-field class the
// entries of the "Fill with" list, which entry a field's fill type selects, which page an entry
// brings to the front and which fill type a page sets (SetFieldFillType); the order of the text
// page's random radio buttons; the folder, time and connection rules of the window; and the
// texts of its status panels. The window shows what these answer; tests drive them directly.
//
// Pages are numbered from 0 in the order of the class's page control; -1 is "no page".
#pragma once

#include <array>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_Types.h"

class TCustomFillField;

// The classes in the order the window checks them (text first, unsupported last)
enum class TFillFieldClass { Text, Integer, Float, Date, Blob, GUID, BoolBit, Unsupported };
inline constexpr int FILL_FIELD_CLASS_COUNT = 7;  // the classes with a page control

TFillFieldClass KFillFieldClassOf(const TCustomFillField* field);
// The name of the class's page control ("pcText", ...); empty for the unsupported filler
const char* KFillFieldPageControl(TFillFieldClass c);
int KFillFieldPageCount(TFillFieldClass c);

// The "Fill with" entries; "Link to Sequence" reads "Link to " + sequenceName when that is not empty
QStringList KFillWithEntries(TFillFieldClass c, const QString& sequenceName = QString());
// The entry a fill type selects, -1 when the class's list has none for it
int KFillWithEntryOf(TFillFieldClass c, int fillType);
// The page an entry brings to the front (-1: none). For a text field an index outside 0 .. 5
// (nothing selected included) raises Exception "Unhandled itemindex value: " + the index.
int KFillWithPageOf(TFillFieldClass c, int entry);

// The radio buttons of the text page "random", in the order SetFieldFillType takes the first
// checked one
struct TTextRandomChoice {
    const char* Name;     // the control's name
    const char* Caption;  // as shown
    int FillType;
};
inline constexpr int TEXT_RANDOM_CHOICE_COUNT = 12;
const std::array<TTextRandomChoice, TEXT_RANDOM_CHOICE_COUNT>& KTextRandomChoices();
// The fill type of the first checked button, 0 when none is checked
int KTextRandomFillType(const std::array<bool, TEXT_RANDOM_CHOICE_COUNT>& checked);
// The button a text fill type checks (-1: none)
int KTextRandomChoiceOf(int fillType);

// The fill type of the page in front; textRandomType is what the radio buttons give
int KFillTypeOfPage(TFillFieldClass c, int page, int textRandomType = 0);
// Sets the field's FillType from the page in front
void SetFieldFillType(TCustomFillField* field, int page, int textRandomType = 0);
// The settings a numeric field's fill type needs to make data where the field holds none that
// could (a step of 0, an empty random range): a step of 1, a random range its column's type
// holds (below 10^(precision - scale) for an exact numeric, the type's positive range for an
// integer, up to a million for a floating type). True when it changed the field
bool KApplyFillTypeDefaults(TCustomFillField* field);

// A BLOB folder as the field stores it: trimmed, ending with "/" unless empty
QString KBlobFolder(const QString& typed);

// "Est. time left: " + hours:minutes:seconds of a duration in days (hours are not wrapped at 24)
QString KEstimatedTimeLeft(double days);
QString KRowsPerSecondText(int rowsPerSec);
QString KErrorsText(int errors);

// A connection whose protocol text is "0" is local; a local InterBase or Firebird database can be
// filled only on the user-interface thread
bool KIsLocalConnection(const QString& protocol);
bool KThreadedRunOffered(TKLR_ConnectionType type, bool local);
// Indices and triggers can be switched off on InterBase and Firebird only
bool KDisableBoxesOffered(TKLR_ConnectionType type);
