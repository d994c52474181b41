// <pdf-pages src="…">: shows the PDF at its src as the pages themselves, drawn by the interface one
// canvas a page, as wide as the element, one under the other (the element scrolls when they are
// taller than it). Like an <img>, what it shows is its src. The pages of the PDF shown before stay
// until the first page of the new one is drawn, so that a change never flashes an empty box.
// It fires "pagedrawn" each time a PDF's first page has been put on screen and "pagefailed" when
// a PDF cannot be drawn (the pages before stay); both bubble.

const STYLE = `
  :host { display: block; overflow-y: auto; }
  canvas { display: block; width: 100%; }
  canvas + canvas { margin-top: 8px; }
`;

export class PdfPagesElement extends HTMLElement {
  static observedAttributes = ['src'];

  readonly #root = this.attachShadow({ mode: 'open' });
  readonly #style = document.createElement('style');
  #drawing = { stale: true };
  #drawnWidth = 0;
  #resize: ResizeObserver | null = null;

  constructor() {
    super();
    this.#style.textContent = STYLE;
    this.#root.append(this.#style);
  }

  get src(): string {
    return this.getAttribute('src') ?? '';
  }

  set src(value: string) {
    this.setAttribute('src', value);
  }

  connectedCallback(): void {
    // Drawn again at the new width when the element is resized, for pages that stay sharp.
    this.#resize = new ResizeObserver(() => {
      if (Math.abs(this.clientWidth - this.#drawnWidth) > 1) this.#draw();
    });
    this.#resize.observe(this);
    this.#draw();
  }

  disconnectedCallback(): void {
    this.#resize?.disconnect();
    this.#resize = null;
    this.#drawing.stale = true;
  }

  attributeChangedCallback(): void {
    if (this.isConnected) this.#draw();
  }

  #draw(): void {
    this.#drawing.stale = true;
    const src = this.src;
    const width = this.clientWidth;
    // Not laid out yet: the resize observer draws once the element has its width.
    if (src === '' || width === 0) return;
    const drawing = (this.#drawing = { stale: false });
    this.#drawnWidth = width;
    const shown = (canvas: HTMLCanvasElement, index: number) => {
      if (index > 0) {
        this.#root.append(canvas);
        return;
      }
      this.#root.replaceChildren(this.#style, canvas);
      this.dispatchEvent(new Event('pagedrawn', { bubbles: true, composed: true }));
    };
    void (async () => {
      const [{ drawPdfPages }, bytes] = await Promise.all([
        import('./drawPdfPages'),
        fetch(src).then((response) => response.arrayBuffer()),
      ]);
      await drawPdfPages(new Uint8Array(bytes), width, shown, () => drawing.stale);
    })().catch((error: unknown) => {
      if (drawing.stale) return;
      console.warn('[documents] the PDF could not be drawn:', error);
      this.dispatchEvent(new Event('pagefailed', { bubbles: true, composed: true }));
    });
  }
}

if (customElements.get('pdf-pages') === undefined) customElements.define('pdf-pages', PdfPagesElement);

declare module 'react' {
  namespace JSX {
    interface IntrinsicElements {
      'pdf-pages': DetailedHTMLProps<HTMLAttributes<PdfPagesElement>, PdfPagesElement> & { src?: string };
    }
  }
}
