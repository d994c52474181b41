#include "google_maps/maps_commands.hh"

#include "shell/command_args.hh"

namespace sanvelora::google_maps {

namespace {

// The request stage: with no Maps Platform API key there is nothing to send, so every call whose
// arguments were read ends here, before any connection is opened.
Error request_stage() { return fail(std::string(not_configured)); }

}  // namespace

Result<shell::Json> google_geocode_address(const shell::Invocation& inv) {
  auto address = shell::args::text(inv, "address");
  if (!address) return Error{address.error()};
  return request_stage();
}

Result<shell::Json> google_places_autocomplete(const shell::Invocation& inv) {
  auto query = shell::args::text(inv, "query");
  if (!query) return Error{query.error()};
  return request_stage();
}

Result<shell::Json> google_place_details(const shell::Invocation& inv) {
  auto place_id = shell::args::text(inv, "placeId");
  if (!place_id) return Error{place_id.error()};
  return request_stage();
}

Result<shell::Json> google_reverse_geocode(const shell::Invocation& inv) {
  auto lat = shell::args::number(inv, "lat");
  if (!lat) return Error{lat.error()};
  auto lng = shell::args::number(inv, "lng");
  if (!lng) return Error{lng.error()};
  return request_stage();
}

}  // namespace sanvelora::google_maps
