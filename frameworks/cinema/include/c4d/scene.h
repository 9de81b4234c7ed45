// The host's scene, read through the installed host table. Each operation is
// one call into the host: arguments and answer pass unchanged. Without the
// sub-table or its entry nothing is called and the answer is null (0 for a
// type id), as if the scene held nothing there. Every pointer answered is the
// host's, for the current call only. [any-thread]
#pragma once

#include "c4d/host_table.h"

// The element that owns atom, or null.
inline HostAtom* GetAtomOwner(HostAtom* atom) {
  const auto entry = HostEntry(t_C4DOS_At, &C4DOS_At::GetAtomOwner);
  return entry != nullptr ? entry(atom) : nullptr;
}

// The host's type id of atom; 0 without the entry.
inline maxon::Int32 GetAtomType(HostAtom* atom) {
  const auto entry = HostEntry(t_C4DOS_At, &C4DOS_At::GetAtomType);
  return entry != nullptr ? entry(atom) : 0;
}

// The material's channel of that number, or null.
inline HostChannel* GetMaterialChannel(HostMaterial* material, maxon::Int32 channel) {
  const auto entry = HostEntry(t_C4DOS_Mt, &C4DOS_Mt::GetMaterialChannel);
  return entry != nullptr ? entry(material, channel) : nullptr;
}

// The shader the channel holds, or null.
inline HostShader* GetChannelShader(HostChannel* channel) {
  const auto entry = HostEntry(t_C4DOS_Ba, &C4DOS_Ba::GetChannelShader);
  return entry != nullptr ? entry(channel) : nullptr;
}

// The host's active document, or null.
inline BaseDocument* GetCurrentDocument() {
  const auto entry = HostEntry(t_C4DOS_Ge, &C4DOS_Ge::GetCurrentDocument);
  return entry != nullptr ? entry() : nullptr;
}

// The element link refers to when document holds it, or null.
inline HostAtom* GetLinkAtom(const HostLink* link, const BaseDocument* document,
                             maxon::Int32 flags) {
  const auto entry = HostEntry(t_C4DOS_Ln, &C4DOS_Ln::GetLinkAtom);
  return entry != nullptr ? entry(link, document, flags) : nullptr;
}
