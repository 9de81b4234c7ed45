/*
 * Registers a shader type that answers plain white and, while a render is prepared, follows a path
 * from the shader to its owning material, to that material's channel 0 and on to the layer shader
 * held there. RegisterVorlisk gives the host the factory CreateVorlisk, and the hooks then run on
 * the host's calls. PrepareRender checks the path step by step and hands the layer shader to
 * ReportLayerLinks, which writes the console lines. What the walk finds changes neither the answer
 * nor the colour.
 */
#include "vorlisk.h"

#include "c4d/gedata.h"
#include "c4d/layer_library.h"
#include "c4d/registration.h"
#include "c4d/resource.h"
#include "c4d/scene.h"
#include "maxon/logger.h"
#include "maxon/string.h"
#include "register.h"

namespace {

using maxon::Int32;
using maxon::TARGETAUDIENCE;
using maxon::WRITEMETA;

constexpr Int32 MATERIAL_TYPE_ID = 5703;
constexpr Int32 INSPECTED_CHANNEL = 0;
constexpr Int32 LAYER_SHADER_TYPE_ID = 1011123;

constexpr Int32 LINK_LAYER_KIND = 2;
constexpr Int32 LAYER_PARAM_LINK = 2002;
constexpr Int32 GEDATA_LINK = 133;

}  // namespace

bool RegisterVorlisk() {
  // The name comes from the module's resources, so they have to be loaded first; without them the
  // type is still registered, under an empty name.
  const maxon::String name = GetResourceString(SHADER_NAME_ID);
  maxon::String description;
  description.SetCString(SHADER_DESCRIPTION, -1, maxon::StringDecodings::Utf8());
  return RegisterShaderType<Vorlisk>(SHADER_ID, name, 0, CreateVorlisk, description, 0);
}

bool Vorlisk::SetUpNode(HostAtom*, bool) { return true; }

void Vorlisk::TearDownNode(HostAtom*) {}

INITRENDERRESULT Vorlisk::PrepareRender(HostShader* shader, const RenderInitRecord*) {
  HostAtom* owner = GetAtomOwner(shader);
  // The null test stands first because the type is read from the owner itself. An owner of another
  // type leaves with OK as well, without a console line.
  if (owner == nullptr || GetAtomType(owner) != MATERIAL_TYPE_ID) return INITRENDERRESULT::OK;
  HostChannel* channel = GetMaterialChannel(owner, INSPECTED_CHANNEL);
  if (channel == nullptr) return INITRENDERRESULT::OK;
  HostShader* layerShader = GetChannelShader(channel);
  if (layerShader == nullptr || GetAtomType(layerShader) != LAYER_SHADER_TYPE_ID)
    return INITRENDERRESULT::OK;
  ReportLayerLinks(layerShader);
  return INITRENDERRESULT::OK;
}

void Vorlisk::ReportLayerLinks(HostShader* layerShader) {
  // Every read goes into this one value, which each successful read
  // replaces; its destructor releases it once, however the walk ends.
  GeData gd;
  for (HostLayer* layer = FirstLayer(layerShader); layer != nullptr; layer = NextLayer(layer)) {
    if (LayerKind(layer) != LINK_LAYER_KIND) continue;
    // After a failed read gd may still hold the previous layer's value, so the layer is skipped
    // before gd is looked at.
    if (!ReadLayerParameter(layer, LAYER_PARAM_LINK, gd)) continue;
    const Int32 type = gd.GetType();
    // The link is asked for once the type is known to be 133. A value of type 15 gives a line
    // ending in 15, and the walk goes on to the next layer.
    if (type != GEDATA_LINK) {
      maxon::LogFormatted(TARGETAUDIENCE::ALL, WRITEMETA::DEFAULT,
                          maxon::FormatXArgs("GeData::GetType() returns value @", type));
      continue;
    }
    const HostLink* link = gd.GetBaseLink();
    if (link == nullptr) {
      maxon::LogText(TARGETAUDIENCE::ALL, WRITEMETA::DEFAULT,
                     "gd.GetBaseLink() returns a null pointer.");
      continue;
    }
    if (GetLinkAtom(link, GetCurrentDocument(), 0) != nullptr) {
      maxon::LogText(TARGETAUDIENCE::ALL, WRITEMETA::DEFAULT,
                     "GetLinkAtom() returns a valid pointer :-)");
      break;
    }
    maxon::LogText(TARGETAUDIENCE::ALL, WRITEMETA::DEFAULT,
                   "link.GetLinkAtom() returns a null pointer. ");
  }
}

void Vorlisk::FinishRender(HostShader*) {}

Vector Vorlisk::ComputeColor(HostShader*, SampleContext*) { return Vector(1.0); }

SHADERINFO Vorlisk::QueryShaderInfo(HostShader*) {
  return SHADERINFO::BUMP_SUPPORT | SHADERINFO::ALPHA_SUPPORT;
}

// Registers this unit with the host's kernel while the library loads.
SOURCE_UNIT_REGISTRATION(VORLISK);
