// Two small controls of the InterBase object pages.
//
// TIBInt64Edit is the editor pages' 64-bit integer edit (TInt64Edit in klr_lib).
//
// TIBLimitedMemo is a plain-text memo that holds at most MaxLength characters: typing beyond it
// is refused with a beep, and a pasted text is cut to what still fits.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <limits>

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include "uInt64Edit.h"

class QKeyEvent;
class QMimeData;

using TIBInt64Edit = TInt64Edit;

class TIBLimitedMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TIBLimitedMemo(QWidget* parent = nullptr);
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int value) { m_maxLength = value; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // How many characters may still be inserted in place of the selection
    int Room() const;

    int m_maxLength = 0;  // 0: unlimited
};
