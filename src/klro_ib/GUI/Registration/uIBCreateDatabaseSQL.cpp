/*
 * Decides from a server's version and version text which choices the create-database wizard
 * offers.
 */
#include "uIBCreateDatabaseSQL.h"

TIBCreateWizardOffer IBCreateWizardOffer(TVersion version, const QString& versionText) {
    TIBCreateWizardOffer o;
    const bool firebird = versionText.contains(QLatin1String("Firebird"), Qt::CaseInsensitive);
    o.WithIB71Charsets = version >= v71;
    o.FirebirdCharsets = firebird;
    o.PageSize16384 = version >= v75;
    // At v75, a text holding "firebird" in any case still gives five page sizes but no
    // administrator option.
    o.ShowAdminOption = version >= v75 && !firebird;
    o.ShowUnlimited = version >= v6_5;
    o.UnlimitedChecked = o.ShowUnlimited;
    o.PageSizes = {QStringLiteral("1024"), QStringLiteral("2048"), QStringLiteral("4096"), QStringLiteral("8192")};
    if (o.PageSize16384) o.PageSizes << QStringLiteral("16384");
    return o;
}
