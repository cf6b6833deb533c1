// Scanning a user-interface description of 1, 10 and 100 MB: the toolkit's XML
// scanner with a consumer that only counts, beside expat with handlers that only
// count, on the same bytes in memory. Compare the bytes_per_second columns: size by
// size for the ratio, and across the sizes for a scan that stays linear.
#include <Tavo.h>

#include <benchmark/benchmark.h>
#include <expat.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

namespace {

// A description in the dialect both parsers read alike: a declaration, one root,
// and nested widget groups with quoted attributes, self-closing tags and text.
std::string makeDescription(std::size_t size)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<VBox name=\"root\">\n";
    char group[1400];
    for (int n = 0; xml.size() < size; ++n) {
        int const length = std::snprintf(group, sizeof group, R"(  <GroupBox property="m_groupBoxTitle" name="group%d">
    <VBox name="vbox%d">
      <Label property="m_labelText" name="label%d"/>
      <RadioButton property="m_radio1" text="Radio %d" name="rb%d" focus="true"/>
      <CheckBox property="m_check1" text="Check &amp; more" disabled="false"/>
      <HBox>
        <Slider property="m_sliderValue" name="slider%d"/>
        <HSpace/>
        <ComboBox property="m_comboValue" name="combo%d">
          <Item text="First"/>
          <Item text="Second"/>
        </ComboBox>
      </HBox>
      <LineEdit property="m_lineEditText" name="edit%d">Type here</LineEdit>
      <Button text="OK" default="true"/>
    </VBox>
  </GroupBox>
)",
                                         n, n, n, n, n, n, n, n);
        xml.append(group, std::size_t(length));
    }
    return xml + "</VBox>\n";
}

// The description of about `megabytes` MB, made once per size.
std::string const& description(std::int64_t megabytes)
{
    static std::map<std::int64_t, std::string> made;
    std::string& text = made[megabytes];
    if (text.empty())
        text = makeDescription(std::size_t(megabytes) * 1000 * 1000);
    return text;
}

class CountingConsumer : public Tavo::XmlConsumerInterface
{
public:
    void processToken(Tavo::XmlTokenType type, Tavo::XmlToken const& token) override
    {
        // A type of 6 or more has no slot of its own and is counted in slot 0 along with type 0,
        // which keeps the index inside the array.
        ++m_counts[std::size_t(type) < m_counts.size() ? std::size_t(type) : 0];
        m_bytes += std::size_t(token.m_length);
    }
    std::array<std::size_t, 6> m_counts{};
    std::size_t m_bytes = 0;
};

void BM_TavoXmlScanner(benchmark::State& state)
{
    std::string const& xml = description(state.range(0));
    CountingConsumer consumer;
    for (auto _ : state) {
        consumer = CountingConsumer();
        Tavo::XmlParser().parseXmlBuffer(xml.data(), int(xml.size()), consumer);
        benchmark::DoNotOptimize(consumer.m_bytes);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(xml.size()));
    state.counters["elements"] = double(consumer.m_counts[Tavo::TT_ELEMENT_NAME]);
    state.counters["attributes"] = double(consumer.m_counts[Tavo::TT_ATTRIBUTE_VALUE]);
}
BENCHMARK(BM_TavoXmlScanner)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

struct ExpatCounts
{
    std::size_t elements = 0;
    std::size_t attributes = 0;
    std::size_t ends = 0;
    std::size_t textBytes = 0;
};

void BM_Expat(benchmark::State& state)
{
    std::string const& xml = description(state.range(0));
    ExpatCounts counts;
    for (auto _ : state) {
        counts = ExpatCounts();
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, &counts);
        XML_SetElementHandler(
            parser,
            [](void* data, XML_Char const*, XML_Char const** attributes) {
                auto& c = *static_cast<ExpatCounts*>(data);
                ++c.elements;
                for (; *attributes; attributes += 2)
                    ++c.attributes;
            },
            [](void* data, XML_Char const*) { ++static_cast<ExpatCounts*>(data)->ends; });
        XML_SetCharacterDataHandler(parser, [](void* data, XML_Char const*, int length) {
            static_cast<ExpatCounts*>(data)->textBytes += std::size_t(length);
        });
        if (XML_Parse(parser, xml.data(), int(xml.size()), 1) != XML_STATUS_OK)
            state.SkipWithError(XML_ErrorString(XML_GetErrorCode(parser)));
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(counts.textBytes);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(xml.size()));
    state.counters["elements"] = double(counts.elements);
    state.counters["attributes"] = double(counts.attributes);
}
BENCHMARK(BM_Expat)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
