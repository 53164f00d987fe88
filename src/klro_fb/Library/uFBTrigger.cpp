#include "uFBTrigger.h"

#include "uFBSchema.h"
#include "uIBFTriggerImpl.h"
#include "uSettings.h"

void klrfb::GetTriggerType(int typeNumber, TKLR_TriggerFireTiming& timing, TKLR_TriggerFireOperations& operations) {
    const unsigned v = unsigned(typeNumber) + 1u;
    timing = (v & 1u) == 0 ? TKLR_TriggerFireTiming{tftBefore} : TKLR_TriggerFireTiming{tftAfter};
    operations = TKLR_TriggerFireOperations();
    for (int shift : {1, 3, 5}) {
        switch ((v >> shift) & 3u) {
        case 1: operations.Include(tfoInsert); break;
        case 2: operations.Include(tfoUpdate); break;
        case 3: operations.Include(tfoDelete); break;
        default: break;
        }
    }
}

TIBFTriggerTerms TFBFamily::TriggerScriptTerms() { return {cSetTerm, cTerm, cResetTerm}; }

template <class T>
void TFBFamily::AddTriggerDescription(T& trigger, TDDLList* list, TMetadataExtractOptions options) {
    const QString description = trigger.GetDescription();
    if (!options.Contains(meoObjectDescription) || options.Contains(meoTriggerHeader) || trigger.IsMarkedForDeletion() ||
        description.trimmed().isEmpty())
        return;
    const QString literal = IBSStringLiteral(description);
    const QString sql = Firebird3Forms(trigger.GetSchema())
                            ? QStringLiteral("COMMENT ON TRIGGER %1 IS %2;").arg(trigger.GetDelimitedName(), literal)
                            : QStringLiteral("update rdb$triggers set rdb$description = %1 where rdb$trigger_name = %2;")
                                  .arg(literal, IBSQuotedLiteral(trigger.GetName()));
    list->Add(new TDDLItem(QStringLiteral("Comment for trigger"), sql));
}

template class TTriggerT<TFBGrantable, TFBFamily, IKLR_FBTrigger>;
