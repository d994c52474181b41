/*
 * Turns the page in a web view into PDF bytes by way of a temporary file. print_to_pdf builds a
 * job, translates the options into GTK settings, starts the operation and returns; the outcome
 * arrives later through GObject signals. The failed handler only notes the error, while the
 * finished handler restores the view's settings, reads the file and calls `done`. One job pointer
 * links these steps, and deleting the job removes its folder.
 */
#include "services/automation/pdf_print.hh"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "shell/gobject_ptr.hh"

namespace sanvelora::automation {

namespace {

namespace code = webdriver::code;
using webdriver::failure;
using webdriver::Failure;

// Carries what the signal handlers need after print_to_pdf has returned. It cannot be copied
// because its destructor deletes the folder, which a copy would then do too early.
struct PrintJob {
  std::function<void(Result<std::vector<std::uint8_t>, Failure>)> done;
  shell::GObjectPtr<WebKitWebView> view;
  std::filesystem::path folder;  // made for this job, removed with it
  std::filesystem::path file;
  bool backgrounds_before = true;
  bool failed = false;
  std::string failure_text;

  PrintJob() = default;
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;
  ~PrintJob() {
    // The error_code overload reports failures instead of throwing, which a destructor must not
    // do. The path is empty when no folder could be made.
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
};

// Neither deletes the job nor calls `done`: WebKit emits finished after failed, and that handler
// still needs the job to report the error.
void on_print_failed(WebKitPrintOperation*, GError* error, gpointer data) {
  auto* job = static_cast<PrintJob*>(data);
  job->failed = true;
  job->failure_text = error ? error->message : "the page could not be printed";
}

void on_print_finished(WebKitPrintOperation* op, gpointer data) {
  // Takes the job back, so each return below frees it. The callback runs first and the folder goes
  // afterwards, when the bytes are already in memory.
  std::unique_ptr<PrintJob> job(static_cast<PrintJob*>(data));
  webkit_settings_set_print_backgrounds(webkit_web_view_get_settings(job->view.get()), job->backgrounds_before);
  g_object_unref(op);  // the reference kept while the operation ran
  if (job->failed) return job->done(failure(code::unknown_error, "printing failed: " + job->failure_text));
  std::ifstream in(job->file, std::ios::binary);
  // A file that could not be opened yields no characters, so a missing file and an empty one both
  // end in the error below.
  std::vector<std::uint8_t> pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (pdf.empty()) return job->done(failure(code::unknown_error, "printing wrote no PDF"));
  job->done(std::move(pdf));
}

}  // namespace

void print_to_pdf(WebKitWebView* view, const webdriver::PrintOptions& o,
                  std::function<void(Result<std::vector<std::uint8_t>, Failure>)> done) {
  auto job = std::make_unique<PrintJob>();
  job->done = std::move(done);
  job->view = shell::retain(view);
  GError* raw = nullptr;
  gchar* folder = g_dir_make_tmp("sanvelora-print-XXXXXX", &raw);
  shell::GErrorPtr error(raw);
  if (folder == nullptr) {
    return job->done(
        failure(code::unknown_error, std::string("no folder to print into: ") + (error ? error->message : "")));
  }
  job->folder = folder;
  g_free(folder);
  job->file = job->folder / "page.pdf";

  shell::GObjectPtr<GtkPrintSettings> settings(gtk_print_settings_new());
  gtk_print_settings_set_printer(settings.get(), "Print to File");
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  shell::GCharPtr uri(g_filename_to_uri(job->file.c_str(), nullptr, nullptr));
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
  gtk_print_settings_set_scale(settings.get(), o.scale * 100);
  if (!o.page_ranges.empty()) {
    // Both ends are included and count from 1: {2, 4} becomes {1, 3}, and {3, 0} becomes {2,
    // G_MAXINT / 2}.
    std::vector<GtkPageRange> ranges;
    for (const auto& [first, last] : o.page_ranges) {
      // GTK counts pages from 0; an open end runs to a page no document reaches.
      ranges.push_back(GtkPageRange{first - 1, last == 0 ? G_MAXINT / 2 : last - 1});
    }
    // Without this mode GTK would ignore the ranges set next.
    gtk_print_settings_set_print_pages(settings.get(), GTK_PRINT_PAGES_RANGES);
    gtk_print_settings_set_page_ranges(settings.get(), ranges.data(), static_cast<gint>(ranges.size()));
  }

  shell::GObjectPtr<GtkPageSetup> page(gtk_page_setup_new());
  // Centimetres become millimetres, so a width of 21 gives 210. The page setup copies the size,
  // which is why it can be freed here.
  GtkPaperSize* paper =
      gtk_paper_size_new_custom("webdriver", "WebDriver", o.page_width_cm * 10, o.page_height_cm * 10, GTK_UNIT_MM);
  gtk_page_setup_set_paper_size(page.get(), paper);
  gtk_paper_size_free(paper);
  gtk_page_setup_set_orientation(page.get(),
                                 o.landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_page_setup_set_top_margin(page.get(), o.margin_top_cm * 10, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(page.get(), o.margin_bottom_cm * 10, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(page.get(), o.margin_left_cm * 10, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(page.get(), o.margin_right_cm * 10, GTK_UNIT_MM);

  WebKitSettings* view_settings = webkit_web_view_get_settings(view);
  // Read before it is overwritten, because the finished handler puts this value back.
  job->backgrounds_before = webkit_settings_get_print_backgrounds(view_settings);
  webkit_settings_set_print_backgrounds(view_settings, o.background ? TRUE : FALSE);

  WebKitPrintOperation* op = webkit_print_operation_new(view);  // released when finished
  webkit_print_operation_set_print_settings(op, settings.get());
  webkit_print_operation_set_page_setup(op, page.get());
  PrintJob* owned = job.release();  // freed when the operation has finished
  g_signal_connect(op, "failed", G_CALLBACK(on_print_failed), owned);
  g_signal_connect(op, "finished", G_CALLBACK(on_print_finished), owned);
  webkit_print_operation_print(op);
}

}  // namespace sanvelora::automation
