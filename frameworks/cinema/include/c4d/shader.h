// The handler bases of a shader plug-in. An instance is made by the plug-in's
// allocator in memory from maxon::AllocClear and destroyed by the
// registration record's destroy entry; the host reaches its hooks through the
// record that ShaderRecord builds for the handler's type (c4d/registration.h).
#pragma once

#include "host_interface/registration.h"
#include "maxon/types.h"
#include "maxon/vector.h"

using maxon::Vector;

enum class INITRENDERRESULT : maxon::Int32 {
  OK = 0,
};

enum class SHADERINFO : maxon::Int32 {
  NONE = 0,
  TRANSFORM = 4,
  BUMP_SUPPORT = 16,
  ALPHA_SUPPORT = 32,
  REFLECTIONS = 64,
  DUDVREQUIRED = 128,
  DYNAMICSUBSHADERS = 256,
  TRANSPARENCIES = 512,
  TIMEDEPENDENT = 1024,
};

constexpr SHADERINFO operator|(SHADERINFO a, SHADERINFO b) {
  return static_cast<SHADERINFO>(static_cast<maxon::Int32>(a) | static_cast<maxon::Int32>(b));
}

struct HandlerBase {
  virtual ~HandlerBase() = default;
};

// Declared as an opaque handle in the host interface; defined here.
struct NodeHandler : HandlerBase {
  // Node set up; flag is the host's.
  virtual bool SetUpNode(HostAtom* node, bool flag);
  // Node torn down.
  virtual void TearDownNode(HostAtom* node);
  // A message to the node.
  virtual bool HandleNodeMessage(HostAtom* node, maxon::Int32 id, void* data);

 private:
  [[maybe_unused]] void* platformData_ = nullptr;  // the platform's; plug-ins never touch it
};

struct ShaderHandler : NodeHandler {
  // A message to the shader.
  virtual bool HandleShaderMessage(HostShader* shader, maxon::Int32 id, void* data);
  // Render preparation; the record is the host's and read-only.
  virtual INITRENDERRESULT PrepareRender(HostShader* shader, const RenderInitRecord* record);
  // End of a rendering that used the shader.
  virtual void FinishRender(HostShader* shader);
  // The colour for one sample.
  virtual Vector ComputeColor(HostShader* shader, SampleContext* sample);
  // The render-information flags.
  virtual SHADERINFO QueryShaderInfo(HostShader* shader);
  // The alpha for one sample.
  virtual maxon::Float64 ComputeAlpha(HostShader* shader, SampleContext* sample);
};
