#include "vorlisk.h"

#include "c4d/registration.h"
#include "c4d/resource.h"
#include "maxon/string.h"
#include "register.h"

bool RegisterVorlisk() {
  const maxon::String name = GetResourceString(SHADER_NAME_ID);
  maxon::String description;
  description.SetCString(SHADER_DESCRIPTION, -1, maxon::StringDecodings::Utf8());
  return RegisterShaderType(SHADER_ID, name, 0, CreateVorlisk, description, 0);
}

bool Vorlisk::SetUpNode(HostAtom*, bool) { return true; }

void Vorlisk::TearDownNode(HostAtom*) {}

INITRENDERRESULT Vorlisk::PrepareRender(HostShader*, const RenderInitRecord*) {
  return INITRENDERRESULT::OK;
}

void Vorlisk::FinishRender(HostShader*) {}

Vector Vorlisk::ComputeColor(HostShader*, SampleContext*) { return Vector(1.0); }

SHADERINFO Vorlisk::QueryShaderInfo(HostShader*) {
  return SHADERINFO::BUMP_SUPPORT | SHADERINFO::ALPHA_SUPPORT;
}

// Registers this unit with the host's kernel while the library loads.
MAXON_LOAD_ORDER(LOAD_ORDER_VORLISK) const SourceUnitRegistration sourceUnitRegistration;
