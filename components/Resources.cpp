#include "components/Resources.h"

namespace {
ProgramResources& Registered() {
  static ProgramResources resources;
  return resources;
}
}  // namespace

void RegisterProgramResources(ProgramResources resources) { Registered() = std::move(resources); }

const ProgramResources& RegisteredProgramResources() { return Registered(); }
