/*
 * Collects output lines and delivers them to a file, to one file per relation or to the clipboard.
 * A line is either passed whole to WriteLine or built in the buffer BeginLine returns and ended
 * with EndLine. File output gathers in m_buffer and is written in blocks, so CloseFile must run
 * for the last block to arrive; clipboard lines wait in m_lines until FinishExport.
 */
#include "uExportDataPlainText.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include "uJobQueue.h"
#include "uKLR_DBInterfaces.h"

namespace {

constexpr qsizetype kPlainTextFlushAt = 1 << 20;

}  // namespace

TExportDataPlainText::~TExportDataPlainText() {
    // A failed export may leave its file open: close it without raising
    if (m_file) {
        // Results are ignored here, since an exception leaving a destructor would end the program.
        m_file->write(m_buffer.Data(), m_buffer.Size());
        m_file->close();
    }
}

void TExportDataPlainText::OpenFile(const QString& fileName) {
    // The buffer may still hold lines of the previous file, so they are written out before it is
    // cleared for the new one.
    CloseFile();
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(QStringLiteral("Cannot create the file \"%1\": %2").arg(fileName, file->errorString()));
    m_file = std::move(file);
    m_buffer.Clear();
    // The size is checked only at a line's end, so a block can pass the limit by its last line;
    // the extra quarter leaves room for that.
    m_buffer.Need(size_t(kPlainTextFlushAt + (kPlainTextFlushAt >> 2)));
}

void TExportDataPlainText::CloseFile() {
    if (!m_file) return;
    // Moved out first, so that after a failure m_file is empty and the destructor does not write
    // the block again.
    std::unique_ptr<QFile> file = std::move(m_file);
    // QFile buffers too, so without the flush a full disk could go unnoticed until close, which
    // reports nothing.
    const bool written = file->write(m_buffer.Data(), m_buffer.Size()) == m_buffer.Size() && file->flush();
    m_buffer.Clear();
    const QString error = file->errorString();
    file->close();
    if (!written) throw Exception(QStringLiteral("Cannot write the file \"%1\": %2").arg(file->fileName(), error));
}

void TExportDataPlainText::WriteLine(const QString& text) {
    if (OutputTarget == otClipboard) {
        m_lines << text;
        return;
    }
    BeginLine().Put(text.toUtf8());
    EndLine();
}

TEximByteBuffer& TExportDataPlainText::BeginLine() {
    if (OutputTarget == otClipboard) {
        m_clipboardLine.Clear();
        return m_clipboardLine;
    }
    if (!m_file) throw Exception(QStringLiteral("%1 has no open output file").arg(ClassName()));
    return m_buffer;
}

void TExportDataPlainText::EndLine() {
    if (OutputTarget == otClipboard) {
        m_lines << QString::fromUtf8(m_clipboardLine.Data(), m_clipboardLine.Size());
        return;
    }
    m_buffer.Put("\r\n");
    if (m_buffer.Size() >= kPlainTextFlushAt) WriteOut();
}

void TExportDataPlainText::WriteOut() {
    if (m_file->write(m_buffer.Data(), m_buffer.Size()) != m_buffer.Size())
        throw Exception(QStringLiteral("Cannot write the file \"%1\": %2").arg(m_file->fileName(), m_file->errorString()));
    // the block's memory stays for the next one
    m_buffer.Clear();
}

void TExportDataPlainText::Prepare() {
    TExportData::Prepare();
    // In relation mode the fields differ by relation and are listed in PrepareForRelation.
    if (Mode != emMultipleRelations) m_fields = EximWrittenFields(*this);
    switch (OutputTarget) {
    case otFile: OpenFile(OutputFilename); break;
    case otClipboard: m_lines.clear(); break;
    case otFolder: break;
    }
}

void TExportDataPlainText::PrepareForRelation() {
    TExportData::PrepareForRelation();
    m_fields = EximWrittenFields(*this);
    if (OutputTarget == otFolder && GetCurrentRelation())
        OpenFile(EximRelationFileName(*this, GetCurrentRelation()->GetName()));
}

void TExportDataPlainText::FinalizeAfterRelation() {
    TExportData::FinalizeAfterRelation();
    if (OutputTarget == otFolder) CloseFile();
}

void TExportDataPlainText::FinishExport() {
    switch (OutputTarget) {
    case otFile: CloseFile(); break;
    // Does nothing when FinalizeAfterRelation has already closed the last relation's file.
    case otFolder: CloseFile(); break;
    case otClipboard: {
        QString text;
        for (const QString& line : m_lines) text += line + QStringLiteral("\r\n");
        EximSetClipboardText(text);
        break;
    }
    default: throw Exception(QStringLiteral("Unknown output target for ") + ClassName());
    }
}

void EximSetClipboardText(const QString& text) {
    // Also raises when there is no application object at all, as the cast then gives null.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw Exception(QStringLiteral("The clipboard cannot be reached: the program has no display."));
    // Qt's clipboard belongs to the main thread, while an export may run on another.
    KLR_SyncOnMainThread([&] { QGuiApplication::clipboard()->setText(text); });
}
