// A test object module. Built twice: as a server module serving MS SQL Server, and (with
// KLR_TEST_GENERIC) as a generic module serving ODBC and ADO from one file. It counts how often
// it was initialised and finalised, and its schemas clear the current schema when they die.
#include "KlrInterfaceStubs.h"
#include "uKLR_SchemaFactory.h"

namespace {

int g_initCount = 0;
int g_finiCount = 0;
int g_liveSchemas = 0;

template <TKLR_SchemaType Type>
class TTestModuleSchema : public klrstub::Stub_IKLR_Schema {
public:
    TTestModuleSchema() { ++g_liveSchemas; }
    ~TTestModuleSchema() override {
        KLR_ForgetCurrentSchema(this);
        --g_liveSchemas;
    }
    TKLR_SchemaType GetSchemaType() override { return Type; }
    QString GetName() override { return QStringLiteral("schema of type %1").arg(int(Type)); }
};

template <TKLR_SchemaType Type>
IKLR_Schema* CreateSchema() {
    return new TTestModuleSchema<Type>;
}

}  // namespace

KLR_PLUGIN_EXPORT void KLR_InitializeModule() {
    ++g_initCount;
#ifdef KLR_TEST_GENERIC
    RegisterSchemaClass(stODBC, &CreateSchema<stODBC>);
    RegisterSchemaClass(stADO, &CreateSchema<stADO>);
#else
    RegisterSchemaClass(stMSSQL, &CreateSchema<stMSSQL>);
#endif
}

KLR_PLUGIN_EXPORT void KLR_FinalizeModule() { ++g_finiCount; }

KLR_PLUGIN_EXPORT int klrtest_InitCount() { return g_initCount; }
KLR_PLUGIN_EXPORT int klrtest_FiniCount() { return g_finiCount; }
KLR_PLUGIN_EXPORT int klrtest_LiveSchemas() { return g_liveSchemas; }
