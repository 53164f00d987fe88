#include "uIBSUDF.h"

#include "uIBFUDFImpl.h"
#include "uIBSFieldDef.h"

template class TUDFArgumentT<TIBFamily>;
template class TUDFT<TIBSDBObject, TIBFamily, TIBSUDFArgument, IKLR_IBExternalFunction>;

std::vector<IKLR_IBUDFArgument*> TIBSUDF::GetInputArgumentList() {
    std::vector<IKLR_IBUDFArgument*> out;
    for (const auto& a : GetInputArguments()) out.push_back(a.get());
    return out;
}

std::unique_ptr<IKLR_IBUDFArgument> TIBSUDF::NewArgument(int mechanismCode) {
    return std::make_unique<TIBSUDFArgument>(this, mechanismCode);
}

void TIBSUDF::AdoptArgument(std::unique_ptr<IKLR_IBUDFArgument> argument) {
    if (!argument) return;
    auto* own = dynamic_cast<TIBSUDFArgument*>(argument.get());
    if (!own) throw Exception(QStringLiteral("Not an argument of an InterBase external function."));
    argument.release();
    AddArgument(own);
}

std::unique_ptr<IKLR_IBUDFArgument> TIBSUDF::CopyArgument(IKLR_IBUDFArgument* source) {
    auto* from = dynamic_cast<TIBSUDFArgument*>(source);
    if (!from) return nullptr;
    return std::make_unique<TIBSUDFArgument>(*from);
}
