#pragma once
// TIBTableGridDelegate: the editors of the table page's text cells: the name cell takes the
// page's identifier mask (chosen by IBChooseNameMask), "Length" and "Scale" "maskInteger" and
// "Array" "maskArray"; refused typing beeps and changes nothing (IBInstallMask). Other cells get
// the standard editors until the page's drop-downs take them over. Main thread only.

#include <QtWidgets/QStyledItemDelegate>

class TIBTableGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TIBTableGridDelegate(QObject* parent = nullptr);
    void SetNameMask(const QString& maskName) { m_nameMask = maskName; }
    QString NameMask() const { return m_nameMask; }
    // The mask of a grid column (IBTableGrid numbering), empty for cells without one
    QString MaskOf(int gridColumn) const;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QString m_nameMask = QStringLiteral("maskIB6Identifier31");
};
