// PrepareRender over a layer shader of 1 to 100,000 layers, through the
// module's record, against a loop that makes the same host calls directly:
// the module's cost beside the host's own. The layers alternate between
// another kind and links that do not resolve; a resolving link comes last.
// The host counts its calls and console lines and keeps none. Both variants
// must make the same calls and write the same lines, and the module must
// look the layer library up once.
#include <cstring>
#include <ostream>
#include <string>

#include "bench.h"
#include "vorlisk_host/host.h"

namespace vorlisk_bench {
namespace {

constexpr const char* NAME = "PrepareRender";
constexpr int64_t LAYER_COUNTS[] = {1, 10, 1000, 100000};
constexpr int64_t LAYERS_PER_BATCH = 1000;  // at least: short walks run in repeats

constexpr int32_t MATERIAL = 5703;
constexpr int32_t LAYER_SHADER = 1011123;
constexpr int32_t VORLISK = 1064117;
constexpr int32_t OBJECT = 5100;
constexpr int32_t LINK_LAYER = 2;
constexpr int32_t OTHER_LAYER = 1;
constexpr int32_t AUDIENCE_ALL = 14;
constexpr int32_t WRITEMETA_DEFAULT = 1;

enum Variant : std::size_t { MODULE, DIRECT, VARIANTS };

// The started module with one instance, and a material whose channel 0
// holds a layer shader of that many layers.
struct Context {
  explicit Context(int64_t layers) : host({}, vorlisk_host::Records::Counted) {
    std::string loadError;
    if (!host.Load(VORLISK_MODULE_FILE, loadError) || !host.StartUp() ||
        host.registrations().size() != 1) {
      error = "the module did not start " + loadError;
      return;
    }
    record = host.registrations().front().record;
    instance = host.CreateInstance(host.registrations().front());
    if (instance == nullptr) {
      error = "the module made no instance";
      return;
    }
    vorlisk_host::Scene& scene = host.scene();
    BaseDocument* active = scene.AddDocument("Scene");
    scene.SetActiveDocument(active);
    HostAtom* cube = scene.AddElement("Cube", OBJECT, nullptr, active);
    HostAtom* sphere = scene.AddElement("Sphere", OBJECT, nullptr, scene.AddDocument("Other"));
    HostMaterial* material = scene.AddElement("Material", MATERIAL);
    HostShader* layerShader = scene.AddElement("Layers", LAYER_SHADER, material);
    for (int64_t i = 0; i + 1 < layers; ++i) {
      if (i % 2 == 0)
        scene.AddLayer(layerShader, OTHER_LAYER, vorlisk_host::LayerValue::OfType(0));
      else
        scene.AddLayer(layerShader, LINK_LAYER, vorlisk_host::LayerValue::Link(sphere));
    }
    scene.AddLayer(layerShader, LINK_LAYER, vorlisk_host::LayerValue::Link(cube));
    scene.AddChannel(material, 0, layerShader);
    node = scene.AddElement("Vorlisk", VORLISK, material);
    layerLibrary = scene.layer_library();
    logger = host.module_info()->kernel->FindLogger("net.maxon.core.logger.default");
  }

  ~Context() {
    if (instance != nullptr) host.DestroyInstance(host.registrations().front(), instance);
    host.End();
  }

  vorlisk_host::Host host;
  ShaderRegistrationRecord record{};
  NodeHandler* instance = nullptr;
  HostShader* node = nullptr;
  const LayerLibrary* layerLibrary = nullptr;
  const LoggerInterface* logger = nullptr;
  std::string error;
};

void Log(const Context& context, const char* text) {
  static const CodeSite site = {"bench/render_bench.cpp", __LINE__, nullptr};
  context.logger->Write(context.logger, AUDIENCE_ALL, text, std::strlen(text), &site,
                        WRITEMETA_DEFAULT);
}

// What the module's PrepareRender asks the host, asked directly: the floor.
void DirectWalk(const Context& context) {
  const HostFunctionTable& table = context.host.table();
  const LayerLibrary& layers = *context.layerLibrary;
  HostAtom* owner = table.At->GetAtomOwner(context.node);
  if (owner == nullptr || table.At->GetAtomType(owner) != MATERIAL) return;
  HostChannel* channel = table.Mt->GetMaterialChannel(owner, 0);
  if (channel == nullptr) return;
  HostShader* shader = table.Ba->GetChannelShader(channel);
  if (shader == nullptr || table.At->GetAtomType(shader) != LAYER_SHADER) return;
  HostGeData data{};
  for (HostLayer* layer = layers.FirstLayer(shader); layer != nullptr;
       layer = layers.NextLayer(layer)) {
    if (layers.LayerKind(layer) != LINK_LAYER) continue;
    if (!layers.ReadLayerParameter(layer, 2002, &data)) continue;
    if (data.type != vorlisk_host::GEDATA_LINK_TYPE) {
      Log(context, "GeData::GetType() returns another value");
      continue;
    }
    const HostLink* link = table.Gd->GetBaseLink(&data);
    if (link == nullptr) {
      Log(context, "gd.GetBaseLink() returns a null pointer.");
      continue;
    }
    if (table.Ln->GetLinkAtom(link, table.Ge->GetCurrentDocument(), 0) != nullptr) {
      Log(context, "GetLinkAtom() returns a valid pointer :-)");
      break;
    }
    Log(context, "link.GetLinkAtom() returns a null pointer. ");
  }
  table.Gd->Free(&data);
}

// The host's calls and console lines, counted.
struct Counts {
  explicit Counts(const vorlisk_host::Host& host)
      : calls(host.CallCount()), lines(host.ConsoleLineCount()) {}
  Counts Since(const Counts& before) const {
    Counts counts = *this;
    counts.calls -= before.calls;
    counts.lines -= before.lines;
    return counts;
  }
  bool operator==(const Counts&) const = default;
  std::size_t calls;
  std::size_t lines;
};

void PrepareRender(benchmark::State& state) {
  const int64_t layers = state.range(0);
  Context context(layers);
  if (!context.error.empty()) state.SkipWithError(context.error.c_str());
  const int64_t repeats = layers < LAYERS_PER_BATCH ? LAYERS_PER_BATCH / layers : 1;
  const std::array<Turns<VARIANTS>::Batch, VARIANTS> batches = {
      [&] {
        for (int64_t i = 0; i < repeats; ++i)
          benchmark::DoNotOptimize(context.record.PrepareRender(context.instance, context.node,
                                                                nullptr));
      },
      [&] {
        for (int64_t i = 0; i < repeats; ++i) DirectWalk(context);
      },
  };
  const std::size_t lookups = context.host.CallCount("Ge.FindLibrary");
  if (context.error.empty()) {
    // Untimed: the module's first preparation, which looks the layer library
    // up; then one batch of each variant, to show what each asks of the host.
    context.record.PrepareRender(context.instance, context.node, nullptr);
    const Counts start(context.host);
    batches[MODULE]();
    const Counts walked(context.host);
    batches[DIRECT]();
    const Counts direct = Counts(context.host).Since(walked);
    if (context.host.CallCount("Ge.FindLibrary") > lookups + 1)
      state.SkipWithError("the layer library was looked up more than once");
    else if (walked.Since(start) != direct)
      state.SkipWithError("the walk and the direct loop make different host calls");
  }
  Turns<VARIANTS> turns;
  for (auto _ : state) turns.Round(batches);
  turns.Report(state, static_cast<double>(repeats));
  if (context.host.CallCount("Ge.FindLibrary") > lookups + 1)
    state.SkipWithError("the layer library was looked up more than once");
  else if (!context.host.misuses().empty())
    state.SkipWithError(("host misuse: " + context.host.misuses().front()).c_str());
}

}  // namespace

void RegisterRender() {
  auto* benchmark = benchmark::RegisterBenchmark(NAME, PrepareRender);
  for (const int64_t layers : LAYER_COUNTS) benchmark->Arg(layers);
}

void PrintRender(const Runs& all, std::ostream& out) {
  const Runs runs = RunsOf(all, NAME);
  if (runs.empty()) return;
  out << "\n`PrepareRender` through the module's record against a loop that makes the same "
         "host calls directly; microseconds per preparation and nanoseconds per layer.\n\n"
      << "| layers | module | per layer | direct loop | per layer | ratio |\n"
      << "|---:|---:|---:|---:|---:|---:|\n";
  for (const auto& run : runs) {
    const double layers = std::stod(run.run_name.args);
    out << "| " << run.run_name.args << " | ";
    if (run.error_occurred) {
      out << "failed: " << run.error_message << " |||||\n";
      continue;
    }
    const double walk = Nanoseconds(run, MODULE);
    const double direct = Nanoseconds(run, DIRECT);
    out << Fixed(walk / 1000, 2) << " | " << Fixed(walk / layers, 1) << " | "
        << Fixed(direct / 1000, 2) << " | " << Fixed(direct / layers, 1) << " | "
        << Ratio(walk, direct) << " |\n";
  }
}

}  // namespace vorlisk_bench
