// One PDF made of page ranges of others, in order, each page with the resources it draws with.
// The document information (creator, producer, creation date) and the language are the first
// file's, so the joined file says of itself what a file rendered whole says.
import { PDFDocument, PDFHexString, PDFName, PDFString } from 'pdf-lib';

/** Pages `first` to `end` (not included) of a PDF file, counted from 0. */
export interface PdfPageRange {
  pdf: Uint8Array;
  first: number;
  end: number;
}

export async function joinPdfPages(ranges: readonly PdfPageRange[]): Promise<Uint8Array<ArrayBuffer>> {
  const joined = await PDFDocument.create({ updateMetadata: false });
  for (const [i, range] of ranges.entries()) {
    const source = await PDFDocument.load(range.pdf, { updateMetadata: false });
    if (i === 0) {
      const creator = source.getCreator();
      const producer = source.getProducer();
      const created = source.getCreationDate();
      if (creator !== undefined) joined.setCreator(creator);
      if (producer !== undefined) joined.setProducer(producer);
      if (created !== undefined) joined.setCreationDate(created);
      const language = source.catalog.lookupMaybe(PDFName.of('Lang'), PDFString, PDFHexString);
      if (language !== undefined) joined.setLanguage(language.decodeText());
    }
    const indices = Array.from({ length: range.end - range.first }, (_, k) => range.first + k);
    for (const page of await joined.copyPages(source, indices)) joined.addPage(page);
  }
  return (await joined.save({ addDefaultPage: false, useObjectStreams: false })) as Uint8Array<ArrayBuffer>;
}
