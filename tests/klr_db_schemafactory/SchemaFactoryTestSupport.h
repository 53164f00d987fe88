// Doubles and helpers for the schema factory tests
#pragma once

#include <dlfcn.h>

#include <map>

#include "KlrInterfaceStubs.h"
#include "uKLR_SchemaFactory.h"

namespace klrtest {

// Schema options that answer names and types from small tables
class TTestOptions : public klrstub::Stub_IKLR_SchemaOptions {
public:
    QString DatatypeString(TKLR_Datatype t) override { return Strings.count(t) ? Strings[t] : QString(); }
    QString DatatypeSQL(TKLR_Datatype t) override { return SQL.count(t) ? SQL[t] : QString(); }
    TKLR_Datatype StringToDatatype(const QString& text) override {
        LastAsked = text;
        return Parsed.count(text) ? Parsed[text] : dtUnknown;
    }
    bool SupportsDatatype(TKLR_Datatype t) override { return !Unsupported.Contains(t); }

    std::map<TKLR_Datatype, QString> Strings, SQL;
    std::map<QString, TKLR_Datatype> Parsed;
    TKLR_Datatypes Unsupported;
    QString LastAsked;
};

// A schema with optional options; it forgets itself as the current schema when it dies, as
// every schema does
class TTestSchema : public klrstub::Stub_IKLR_Schema {
public:
    explicit TTestSchema(IKLR_SchemaOptions* options = nullptr) : Options(options) {}
    ~TTestSchema() override { KLR_ForgetCurrentSchema(this); }
    IKLR_SchemaOptions* GetSchemaOptions() override { return Options; }
    void GetObjectImage(IKLR_BaseInterface* object, int& imageIndex) override {
        if (OwnImage >= 0) imageIndex = OwnImage;
    }
    IKLR_SchemaOptions* Options;
    int OwnImage = -1;
};

// An export of a loaded test module
template <class F>
F ModuleFunction(void* handle, const char* name) {
    return reinterpret_cast<F>(dlsym(handle, name));
}

}  // namespace klrtest
