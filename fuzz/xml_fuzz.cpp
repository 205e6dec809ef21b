// The small XML reader: any text becomes a tree that can be walked, read and
// searched.
#include "core/xml_dom_document.h"
#include "fuzz/fuzz_support.h"

namespace {

void Walk(const CXmlDOMNodes& nodes)
{
    for (const auto& node : nodes) {
        (void)node->NodeName();
        (void)node->NodeValue();
        (void)node->Attributes().Count();
        Walk(node->ChildNodes());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInit();
    CXmlDOMDocument document;
    document.LoadXML(FuzzText(data, size));
    Walk(document.ChildNodes());
    if (const auto root = document.DocumentElement()) {
        (void)root->Text();
        (void)root->SelectSingleNode(QStringLiteral("a/b"));
        (void)root->SelectNodes(QStringLiteral("*"));
    }
    return 0;
}
