// The main window's status bar: five panels 50, 50, 50 and 20 pixels wide and one taking the
// rest. Panels 3 and 4 are drawn from the bar's tag: bits 0 and 1 are the statement recorder's
// mark (image 42 while bit 0 is set, else image 48 while bit 1 is set, else nothing); the rest of
// the tag, shifted right by 2, is the image of the status message in panel 4 (0: none). Images
// come from the main image list. Main thread only.
#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QStatusBar>

class TImageList;

class TMainStatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int PanelCount = 5;

    explicit TMainStatusBar(QWidget* parent = nullptr);

    void SetImages(TImageList* images) { m_images = images; }
    int Tag() const { return m_tag; }
    void SetTag(int tag);
    // The recorder's bits (0 and 1) from TRecorderIndicator::Changed; the rest of the tag stays
    void SetRecorderBits(int value);

    QString PanelText(int index) const { return m_texts.value(index); }
    void SetPanelText(int index, const QString& text);
    // The panel's rectangle in the bar: widths 50, 50, 50, 20 and the rest
    QRect PanelRect(int index) const;

    // What panels 3 and 4 draw now: an image index, -1 for none
    int RecorderImage() const;
    int MessageImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TImageList* m_images = nullptr;
    int m_tag = 0;
    QStringList m_texts;
};
