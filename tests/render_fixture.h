// Loads the built module into a fresh stand-in host, starts it as the host
// does (attach, message 1, start) and makes one Vorlisk instance, over a scene
// of two documents: the active "Scene" holding the object "Cube", and "Other"
// holding "Sphere". Tests add materials and prepare Vorlisk shader nodes.
#pragma once

#include <string>
#include <vector>

#include "module_fixture.h"

class RenderTest : public ModuleTest {
 protected:
  static constexpr int32_t VORLISK_ID = 1064117;
  static constexpr int32_t MATERIAL = 5703;
  static constexpr int32_t LAYER_SHADER = 1011123;
  static constexpr int32_t OBJECT = 5100;

  struct Layer {
    int32_t kind;
    vorlisk_host::LayerValue value;
  };

  // Ends the module of an earlier Start, then starts a new one and marks the
  // calls: CallNames and Details see those of the test alone.
  void Start(vorlisk_host::Faults faults = {}) {
    Finish();
    ASSERT_NO_FATAL_FAILURE(ModuleTest::Start(faults));
    registration_ = registration();
    ASSERT_EQ(registration_.id, VORLISK_ID);
    instance_ = host_->CreateInstance(registration_);
    ASSERT_NE(instance_, nullptr);

    vorlisk_host::Scene& built = scene();
    BaseDocument* active = built.AddDocument("Scene");
    built.SetActiveDocument(active);
    cube_ = built.AddElement("Cube", OBJECT, nullptr, active);
    sphere_ = built.AddElement("Sphere", OBJECT, nullptr, built.AddDocument("Other"));
    MarkCalls();
  }

  void Finish() {
    if (!host_.has_value()) return;
    if (instance_ != nullptr) host_->DestroyInstance(registration_, instance_);
    instance_ = nullptr;
    host_->End();
    Unload();
  }

  void TearDown() override { Finish(); }

  vorlisk_host::Scene& scene() { return host_->scene(); }

  // The Vorlisk shader node of a new material "Material" of type 5703 whose
  // channel 0 holds a layer shader "Layers" with these layers.
  HostShader* LayeredMaterial(const std::vector<Layer>& layers) {
    HostMaterial* material = scene().AddElement("Material", MATERIAL);
    HostShader* shader = scene().AddElement("Layers", LAYER_SHADER, material);
    for (const Layer& layer : layers) scene().AddLayer(shader, layer.kind, layer.value);
    scene().AddChannel(material, 0, shader);
    return scene().AddElement("Vorlisk", VORLISK_ID, material);
  }

  // The render-preparation entry of the registration record, as the host calls it.
  int32_t Prepare(HostShader* node) {
    return registration_.record.PrepareRender(instance_, node, nullptr);
  }

  // Lookups of the layer library since Start.
  std::size_t LayerLibraryLookups() const {
    std::size_t count = 0;
    for (const std::string& detail : Details("Ge.FindLibrary"))
      count += detail == "17 450000055" ? 1 : 0;
    return count;
  }

  vorlisk_host::Registration registration_;
  NodeHandler* instance_ = nullptr;
  HostAtom* cube_ = nullptr;
  HostAtom* sphere_ = nullptr;
};
