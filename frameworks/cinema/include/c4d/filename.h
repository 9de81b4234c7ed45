// The host's file-name object: the module holds the storage, the host makes,
// copies and frees the contents through t_C4DOS_Fn. Needs the installed host
// table for its whole life.
#pragma once

#include "c4d/host_table.h"

class Filename {
 public:
  Filename();
  ~Filename();
  Filename(const Filename&) = delete;
  Filename& operator=(const Filename&) = delete;

  // Becomes a copy of source, which the host owns.
  void CopyFrom(const HostFilename& source);

  HostFilename* Raw() { return &name_; }
  const HostFilename* Raw() const { return &name_; }

 private:
  HostFilename name_;
};

// The module's own copy of the path of the module file, on the heap. Owned by
// the module entry: made at the first attachment, deleted at the last end;
// null before, after a refused attachment, without memory and after the end.
extern Filename* ModulePath;
