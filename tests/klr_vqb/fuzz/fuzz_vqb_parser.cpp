// The query builder's parser under arbitrary bytes, in every dialect: no crash or hang, and
// whatever parses is generated to a text that parses to the same model (under the default
// format and under a compact one).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

#include <QtCore/QString>

#include "uVQBGenerator.h"
#include "uVQBParser.h"
#include "uVQBSyntaxProvider.h"

namespace {

// An abort is what the fuzzer records as a crash along with the input that caused it, so both
// texts go to stderr before the process ends.
[[noreturn]] void Fault(const char* what, const TVQBSyntaxProvider& d, const QString& text, const QString& again) {
    std::fprintf(stderr, "%s (%s)\n--- input\n%s\n--- generated\n%s\n", what, d.Name().toUtf8().constData(),
                 text.toUtf8().constData(), again.toUtf8().constData());
    std::abort();
}

// Text the parser refuses is a normal outcome and ends the check quietly; an exception of another
// type is not caught and stops the run like a fault.
void Check(const TVQBSyntaxProvider& d, const QString& text) {
    const TVQBParser parser(d);
    TVQBSelect model;
    try {
        model = parser.Parse(text);
    } catch (const EVQBParseError&) {
        return;
    }
    TVQBGenerator plain;
    TVQBGenerator compact;
    compact.KeywordFormat = kfFirstUpper;
    compact.RightMargin = 16;
    compact.MainQueryFormat.MainPartsFromNewLine = compact.MainQueryFormat.NewLineAfterPartKeywords = false;
    compact.MainQueryFormat.WhereFormat.NewLineAfter = nlNone;
    for (const TVQBGenerator* g : {&plain, &compact}) {
        // Stays empty if Generate throws, so that report has nothing under "generated".
        QString again;
        try {
            again = g->Generate(model, d);
        } catch (const EVQBGenerateError&) {
            Fault("a parsed model does not generate", d, text, again);
        }
        try {
            // Compared by their dumps, as the input's spelling and layout may differ from the
            // generated text. Fault aborts instead of throwing, so the catch below sees parse
            // errors alone.
            if (parser.Parse(again).Dump() != model.Dump()) Fault("the generated text parses to another model", d, text, again);
        } catch (const EVQBParseError&) {
            Fault("the generated text does not parse", d, text, again);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so the providers are built on the first call and reused for later inputs.
    static const TVQBSyntaxProvider sql92;
    static const TacIBSyntaxProvider ib;
    static const TacFirebirdSyntaxProvider fb(svFirebird2);
    static const TacFirebirdSyntaxProvider fb15(svFirebird1_5);
    static const TacMYSQLSyntaxProvider my;
    static const TacMSSQLSyntaxProvider ms;
    static const TacOracleSyntaxProvider ora(svOracle8);
    // The length is passed because the data has no terminating zero; zero bytes inside it reach
    // the parser too.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const TVQBSyntaxProvider* d : std::initializer_list<const TVQBSyntaxProvider*>{&sql92, &ib, &fb, &fb15, &my, &ms, &ora})
        Check(*d, text);
    return 0;
}
