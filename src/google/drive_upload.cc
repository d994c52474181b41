/*
 * Uploads one backup as a multipart POST and reads the new file's id from the answer. The token is
 * obtained first, so without one nothing is built or sent. The request body is a list of views
 * into metadata, form and the caller's content, so all three must stay alive and unchanged until
 * send returns.
 */
#include "google/drive_upload.hh"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

#include "google/multipart_form.hh"
#include "online/online_http.hh"
#include "online/reply_reader.hh"

namespace sanvelora::google {

std::string drive_metadata(const std::string& filename) {
  nlohmann::ordered_json metadata;
  metadata["mimeType"] = "application/json";
  metadata["name"] = filename;
  // The -1 keeps the text on one line and false leaves non-ASCII characters as UTF-8. With
  // replace, invalid UTF-8 in the name becomes U+FFFD, where the default handler would throw.
  return metadata.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

Result<std::string> parse_created_id(std::string_view body, std::string_view record_name) {
  namespace reply = online::reply;
  auto tree = reply::read_body(body);
  if (!tree) return fail(std::string(online::reply_decode_failure) + tree.error());
  std::string id;
  auto read = reply::read_record(tree.value(), record_name, {{"id", true, reply::into(id, reply::read_text)}});
  if (!read) return fail(std::string(online::reply_decode_failure) + read.error());
  return id;
}

Result<std::string> upload_drive_backup(const TokenPorts& ports, const std::string& filename,
                                        std::string_view content) {
  auto token = get_valid_access_token(ports);
  if (!token) return Error{token.error()};

  const std::string metadata = drive_metadata(filename);
  const std::vector<FormPart> parts{{"metadata", "application/json", metadata}, {"file", "application/json", content}};
  const MultipartForm form = multipart_form(parts, random_form_boundary());
  // The backup is sent from where it lies: no second copy of it for the body.
  std::vector<std::string_view> pieces = body_pieces(form, parts);
  // Framing is counted along with the contents, so the deadline is worked out from the full body
  // size.
  std::uint64_t body_bytes = 0;
  for (std::string_view piece : pieces) body_bytes += piece.size();
  auto request = online::online_request("POST", ports.settings.google_api_base + std::string(drive_upload_path),
                                        online::upload_deadline(ports.settings.request_deadline, body_bytes));
  // "Expect:" keeps libcurl from announcing a large body and waiting for a 100 Continue.
  request.headers = {"Authorization: Bearer " + token.value(), "Content-Type: " + form.content_type, "Expect:"};
  request.body_pieces = std::move(pieces);
  auto answer = online::send(request);
  if (!answer) return Error{answer.error()};
  // The status is checked before the body is parsed, so a refusal is reported with the server's
  // own text and not as a decode failure.
  if (!online::is_success(answer.value().status)) return fail(std::string(drive_upload_failed) + answer.value().text);
  return parse_created_id(answer.value().bytes(), "DriveFileCreated");
}

}  // namespace sanvelora::google
