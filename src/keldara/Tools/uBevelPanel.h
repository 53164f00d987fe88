// A panel with etched lines on chosen sides (the button bars at the bottom of dialogs). Each
// bevelled side takes one pixel from the area its children are laid out in. Main thread only.
#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

enum TBevelBorder { bvBottom = 1, bvLeft = 2, bvRight = 4, bvTop = 8 };
using TBorder = unsigned;
enum TBevelType { btInset, btOutset };

class TBevelPanel : public QWidget {
    Q_OBJECT
public:
    explicit TBevelPanel(QWidget* parent = nullptr);

    TBorder Bevel() const { return m_bevel; }
    void SetBevel(TBorder bevel);
    TBevelType BevelType() const { return m_type; }
    void SetBevelType(TBevelType type);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    QColor Color() const { return m_color; }
    void SetColor(const QColor& color);

    // The lines a paint draws, in order: each from, to and whether in the first colour
    struct TLine {
        QPoint From, To;
        bool Shadow;
    };
    QList<TLine> Lines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdateMargins();

    TBorder m_bevel = bvBottom;
    TBevelType m_type = btInset;
    QString m_caption;
    QColor m_color;
};
