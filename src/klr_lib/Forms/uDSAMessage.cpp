#include "uDSAMessage.h"

#include <QtWidgets/QWidget>

#include "KRegistry.h"
#include "uFormRegistry.h"

QString DSASubKeyName(const QString& identifier) {
    QString name = identifier;
    name.replace(QLatin1Char('.'), QLatin1Char(' '));
    return name.trimmed();
}

namespace {
QString KeyOf(const QString& identifier) {
    return QLatin1Char('\\') + KLR_DSADialogsRegistryKey() + QLatin1Char('\\') + DSASubKeyName(identifier);
}
}  // namespace

bool DSAIsSuppressed(const QString& identifier, int defaultResult, int* result) {
    if (result) *result = defaultResult;
    if (DSASubKeyName(identifier).isEmpty()) return false;
    KRegistry reg(KLR_FormRegistryStore());
    if (!reg.OpenKeyReadOnly(KeyOf(identifier))) return false;
    try {
        if (reg.GetDataType(QStringLiteral("DontShow")) != KRegDataType::Integer) return false;
        if (reg.ReadInteger(QStringLiteral("DontShow")) == 0) return false;
        if (result && reg.GetDataType(QStringLiteral("Result")) == KRegDataType::Integer)
            *result = reg.ReadInteger(QStringLiteral("Result"));
    } catch (const ERegistryException&) {
        return false;
    }
    return true;
}

void DSAShowAgain(const QString& identifier) {
    KRegistry reg(KLR_FormRegistryStore());
    if (reg.OpenKey(KeyOf(identifier), true)) reg.WriteInteger(QStringLiteral("DontShow"), 0);
}

int DSAIdentsMessageDlg(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext,
                        const QString& identifier, int defaultResult, QWidget* parent) {
    int stored = defaultResult;
    if (DSAIsSuppressed(identifier, defaultResult, &stored)) return stored;

    KPromptRequest r;
    r.kind = KPromptRequest::Confirmation;
    r.parent = parent;
    r.title = parent ? parent->windowTitle() : QString();  // the window it is about
    r.text = message;
    r.type = type;
    r.buttons = buttons ? buttons : TMsgDlgButtons(mbOK);
    r.defaultResult = defaultResult;
    r.canSuppress = !DSASubKeyName(identifier).isEmpty();
    r.value = identifier;
    const KPromptAnswer answer = Prompter().Ask(r);

    if (r.canSuppress) {
        try {
            KRegistry reg(KLR_FormRegistryStore());
            if (reg.OpenKey(KeyOf(identifier), true)) {
                const bool suppress = answer.dontShowAgain && answer.result != mrCancel;
                reg.WriteInteger(QStringLiteral("DontShow"), suppress ? 1 : 0);
                if (suppress) reg.WriteInteger(QStringLiteral("Result"), answer.result);
            }
        } catch (const ERegistryException&) {
            // the answer stands even when it cannot be remembered
        }
    }
    return answer.result;
}
