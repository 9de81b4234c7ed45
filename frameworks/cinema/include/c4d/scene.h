// The host's scene, read through the installed host table. Each operation is
// one call into the host: arguments and answer pass unchanged, and none has an
// answer of its own while no table is installed. Every pointer answered is
// the host's, for the current call only. [any-thread]
#pragma once

#include "c4d/host_table.h"

// The element that owns atom, or null.
inline HostAtom* GetAtomOwner(HostAtom* atom) { return t_C4DOS_At->GetAtomOwner(atom); }

// The host's type id of atom.
inline maxon::Int32 GetAtomType(HostAtom* atom) { return t_C4DOS_At->GetAtomType(atom); }

// The material's channel of that number, or null.
inline HostChannel* GetMaterialChannel(HostMaterial* material, maxon::Int32 channel) {
  return t_C4DOS_Mt->GetMaterialChannel(material, channel);
}

// The shader the channel holds, or null.
inline HostShader* GetChannelShader(HostChannel* channel) {
  return t_C4DOS_Ba->GetChannelShader(channel);
}

// The host's active document, or null.
inline BaseDocument* GetCurrentDocument() { return t_C4DOS_Ge->GetCurrentDocument(); }

// The element link refers to when document holds it, or null.
inline HostAtom* GetLinkAtom(const HostLink* link, const BaseDocument* document,
                             maxon::Int32 flags) {
  return t_C4DOS_Ln->GetLinkAtom(link, document, flags);
}
