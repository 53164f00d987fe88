/*
 * Supplies the InterBase parts of the family's trigger template, which is compiled at the end:
 * decoding type numbers, the script terminators and the description statements.
 */
#include "uIBSTrigger.h"

#include "uIBSDatabase.h"
#include "uIBSDescriptionScript.h"
#include "uIBFTriggerImpl.h"

void GetTriggerType(int typeNumber, TKLR_TriggerFireTiming& timing, TKLR_TriggerFireOperations& operations) {
    // Odd numbers fire before and even ones after, in pairs for insert, update and delete: 4 gives
    // tftAfter with tfoUpdate. An unknown number throws with both outputs untouched.
    switch (typeNumber) {
    case 1: timing = {tftBefore}; operations = {tfoInsert}; break;
    case 2: timing = {tftAfter}; operations = {tfoInsert}; break;
    case 3: timing = {tftBefore}; operations = {tfoUpdate}; break;
    case 4: timing = {tftAfter}; operations = {tfoUpdate}; break;
    case 5: timing = {tftBefore}; operations = {tfoDelete}; break;
    case 6: timing = {tftAfter}; operations = {tfoDelete}; break;
    default: throw Exception(QStringLiteral("Unknown trigger type number."));
    }
}

TIBFTriggerTerms TIBFamily::TriggerScriptTerms() {
    return {QStringLiteral("SET TERM ^^ ;"), QStringLiteral("^^"), QStringLiteral("SET TERM ; ^^")};
}

template <class T>
void TIBFamily::AddTriggerDescription(T& trigger, TDDLList* list, TMetadataExtractOptions options) {
    try {
        IBSAddDescriptionScript(list, &trigger, options);
    } catch (...) {
        // A description that cannot be read leaves the script without it
    }
}

template class TTriggerT<TIBSGrantable, TIBFamily, IKLR_IBTrigger>;
