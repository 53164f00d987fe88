#include "uIBTableColumnWrites.h"

#include "KPrompter.h"
#include "uIBFField.h"
#include "uIBTableGridRules.h"

void IBWriteColumnNotNull(TIBFColumnMethods* column, bool value, QWidget* parent) {
    // only a change says anything: writing back the flag the column has is silent
    if (value != column->GetNotNULL() && !column->IsNew()) {
        if (column->GetNotNULL()) {
            Prompter().MessageDlg(IBDisconnectWarning, mtWarning, mbOK, parent);
        } else if (column->GetDefault().isEmpty()) {
            Prompter().MessageDlg(IBNullRowsWarning, mtWarning, mbOK, parent);
            if (Prompter().MessageDlg(IBNullRowsQuestion, mtConfirmation, mbYesNo, parent) == mrYes) {
                QString fill = column->GetNotNullValue();
                if (Prompter().InputQuery(IBFillValueTitle, IBFillValuePrompt, fill, parent))
                    column->SetNotNullValue(fill);
            }
        }
    }
    column->SetNotNULL(value);
}

void IBWriteColumnDefault(TIBFColumnMethods* column, const QString& value, QWidget* parent) {
    column->SetDefault(value);
    if (column->GetIsRawDatatype() || !column->GetDefault().isEmpty())
        return;
    IKLR_Domain* domain = column->GetDomain();
    if (domain && !domain->GetDefaultValue().isEmpty()) {
        column->SetDefault(domain->GetDefaultValue());
        Prompter().MessageDlg(QString(IBDomainDefaultRestored).replace(QStringLiteral("%s"), column->GetDefault()),
                              mtInformation, mbOK, parent);
    } else if (!column->GetOldDefault().isEmpty()) {
        Prompter().MessageDlg(IBDisconnectWarning, mtWarning, mbOK, parent);
    }
}
