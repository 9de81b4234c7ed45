// The host's tagged data value. The module owns the storage; the host fills
// the contents (for example through ReadLayerParameter) and releases them
// through t_C4DOS_Gd. Lives on one thread, for one call.
#pragma once

#include "c4d/host_table.h"

class GeData {
 public:
  // Empty: type code 0.
  GeData() = default;
  // Releases the contents through the host; calls nothing without the host's
  // Gd.Free, which ToFill then never handed out.
  ~GeData();
  GeData(const GeData&) = delete;
  GeData& operator=(const GeData&) = delete;

  // The type code of what the value holds; 0 while it is empty.
  maxon::Int32 GetType() const { return data_.type; }

  // The link held by a value of type 133, or null (no link set, another
  // type, or the host lacks Gd.GetBaseLink). Owned by this value: valid until
  // it is filled again or destroyed.
  HostLink* GetBaseLink() const;

  // The storage, for the host to fill; null when the host lacks Gd.Free, so
  // that nothing fills a value whose contents could never be released.
  HostGeData* ToFill();

 private:
  HostGeData data_{};
};
