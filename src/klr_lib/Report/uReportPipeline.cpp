/*
 * Runs the record cursor of a report pipeline and keeps the list in which pipelines are found by
 * name. The pipeline class stores no field values: the open handler supplies the record count, and
 * field reads are passed to the value handler.
 */
#include "uReportPipeline.h"

#include <algorithm>

namespace {
std::vector<TReportPipeline*>& Registry() {
    static std::vector<TReportPipeline*> pipelines;
    return pipelines;
}
}  // namespace

TReportPipeline::TReportPipeline(const QString& userName) : m_userName(userName) {}

TReportPipeline::~TReportPipeline() = default;

void TReportPipeline::AddField(const QString& name, TReportFieldKind kind, int length) {
    m_fields.push_back({name, kind, length});
}

void TReportPipeline::Open() {
    m_recordCount = DeclaredRecordCount;
    m_recordIndex = InitialIndex;
    m_active = true;
    // Count, index and active flag are set first, so the handler sees an open pipeline and can
    // replace the count. Without a handler the count becomes 0.
    if (OnOpenDataSet) OnOpenDataSet(this);
    if (m_recordCount == DeclaredRecordCount && !OnOpenDataSet) m_recordCount = 0;
}

void TReportPipeline::Close() {
    m_active = false;
    m_recordIndex = InitialIndex;
}

void TReportPipeline::MoveTo(int index) {
    m_recordIndex = index;
    if (OnRecordPositionChange) OnRecordPositionChange(this);
}

QVariant TReportPipeline::GetFieldValue(const QString& fieldName) {
    return OnGetFieldValue ? OnGetFieldValue(fieldName) : QVariant();
}

QString TReportPipeline::GetFieldText(const QString& fieldName) {
    const QVariant v = GetFieldValue(fieldName);
    return v.isNull() ? QString() : v.toString();
}

void KLR_RegisterReportPipeline(TReportPipeline* pipeline) {
    // A pipeline already in the list keeps its place, so registering it again does not put it
    // ahead of a later one of the same name.
    if (pipeline && std::find(Registry().begin(), Registry().end(), pipeline) == Registry().end())
        Registry().push_back(pipeline);
}

void KLR_UnregisterReportPipeline(TReportPipeline* pipeline) {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), pipeline), r.end());
}

TReportPipeline* KLR_FindReportPipeline(const QString& userName) {
    const auto& r = Registry();
    for (auto it = r.rbegin(); it != r.rend(); ++it)
        if ((*it)->UserName().compare(userName, Qt::CaseInsensitive) == 0) return *it;
    return nullptr;
}
