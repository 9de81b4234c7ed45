// The diagnostic shader: a shader type whose instances answer white and, when
// rendering is prepared, report on the console whether the links held by the
// layers of the owning material's layer shader resolve.
#pragma once

#include "c4d/shader.h"
#include "maxon/system.h"

// Ids of the shader type and its resources.
inline constexpr maxon::Int32 SHADER_ID = 1064117;
inline constexpr maxon::Int32 SHADER_NAME_ID = 20000;
inline constexpr const char* SHADER_DESCRIPTION = "XVorlisk";

// Has no data of its own: every hook works on its arguments alone, so
// instances share nothing and any number of calls may run at once.
class Vorlisk final : public ShaderHandler {
 public:
  Vorlisk() = default;
  ~Vorlisk() override = default;

  bool SetUpNode(HostAtom* node, bool flag) override;
  void TearDownNode(HostAtom* node) override;
  // Inspects channel 0 of the material that owns shader: when it holds the
  // host's layer shader, reports its layers' links. Always OK; the record is
  // not read.
  INITRENDERRESULT PrepareRender(HostShader* shader, const RenderInitRecord* record) override;
  void FinishRender(HostShader* shader) override;
  Vector ComputeColor(HostShader* shader, SampleContext* sample) override;
  SHADERINFO QueryShaderInfo(HostShader* shader) override;

 private:
  // Writes one console line for each layer of kind 2 of layerShader whose
  // link parameter can be read, up to the first link that resolves in the
  // active document. layerShader is never null.
  void ReportLayerLinks(HostShader* layerShader);
};

static_assert(sizeof(Vorlisk) == 16, "an instance carries the base's pointer and nothing more");

// The allocator the host makes every instance with: a new instance in memory
// from the platform allocator, or null (no constructor run) when none is left.
inline NodeHandler* CreateVorlisk() { return maxon::NewObj<Vorlisk>(); }

// Registers the shader type with the host; true when the host accepted it.
// Needs the installed host table: called only by StartModule.
bool RegisterVorlisk();
