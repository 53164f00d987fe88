// A check box and a radio button with a ReadOnly property: a read-only control shows its state
// but ignores the user's clicks and keys; its state can still be set from code.
#pragma once

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QRadioButton>

class TTVCheckBox : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
public:
    explicit TTVCheckBox(QWidget* parent = nullptr) : QCheckBox(parent) {}
    TTVCheckBox(const QString& text, QWidget* parent = nullptr) : QCheckBox(text, parent) {}
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value) { m_readOnly = value; }

protected:
    void nextCheckState() override {
        if (!m_readOnly) QCheckBox::nextCheckState();
    }

private:
    bool m_readOnly = false;
};

class TTVRadioButton : public QRadioButton {
    Q_OBJECT
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
public:
    explicit TTVRadioButton(QWidget* parent = nullptr) : QRadioButton(parent) {}
    TTVRadioButton(const QString& text, QWidget* parent = nullptr) : QRadioButton(text, parent) {}
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value) { m_readOnly = value; }

protected:
    void nextCheckState() override {
        if (!m_readOnly) QRadioButton::nextCheckState();
    }

private:
    bool m_readOnly = false;
};
