/*
 * Default hooks that let a handler override just what it needs: set-up, messages and render
 * preparation report success, and teardown does nothing.
 */
#include "c4d/shader.h"

bool NodeHandler::SetUpNode(HostAtom*, bool) { return true; }

void NodeHandler::TearDownNode(HostAtom*) {}

bool NodeHandler::HandleNodeMessage(HostAtom*, maxon::Int32, void*) { return true; }

bool ShaderHandler::HandleShaderMessage(HostShader*, maxon::Int32, void*) { return true; }

INITRENDERRESULT ShaderHandler::PrepareRender(HostShader*, const RenderInitRecord*) {
  return INITRENDERRESULT::OK;
}

void ShaderHandler::FinishRender(HostShader*) {}

Vector ShaderHandler::ComputeColor(HostShader*, SampleContext*) { return Vector(0.0); }

SHADERINFO ShaderHandler::QueryShaderInfo(HostShader*) { return SHADERINFO::NONE; }

// Full alpha, so a shader that computes only a colour stays opaque.
maxon::Float64 ShaderHandler::ComputeAlpha(HostShader*, SampleContext*) { return 1.0; }
