// The invoice: the clinic's mark and contact, the title with number and date, the patient, the
// services with their prices, the totals, and a footer with a thank-you note and the signature.
// Labels are looked up in the interface language when the document is drawn.
import { View } from '@react-pdf/renderer';
import { PdfDocument } from './PdfDocument';
import { i18n } from '../i18n';
import { invoiceTotal, type Invoice } from './buildInvoice';
import { present, type ClinicBranding } from './ClinicBranding';
import { ClinicMark } from './ClinicMark';
import { ContactBlock } from './ContactBlock';
import { DocText } from './DocText';
import { DocumentFrame } from './DocumentFrame';
import { FooterBand, HeaderBand } from './DocumentBands';
import { formatDocumentDate } from './documentDates';
import { formatEuro } from './formatEuro';
import { BOLD, PALETTE } from './palette';
import { SignatureBlock } from './SignatureBlock';

const TABLE_HEAD = '#f7f7f7';
const cell = { paddingVertical: 5, paddingHorizontal: 8 } as const;
const label = { ...BOLD, fontSize: 9, color: PALETTE.muted, textTransform: 'uppercase', letterSpacing: 0.4 } as const;
const head = { ...BOLD, fontSize: 8, color: PALETTE.muted, textTransform: 'uppercase', letterSpacing: 0.5 } as const;

function TitleField({ name, value }: { name: string; value: string }) {
  return (
    <View style={{ flexDirection: 'row', gap: 6 }}>
      <DocText style={label}>{name}</DocText>
      <DocText style={{ fontSize: 9 }}>{value}</DocText>
    </View>
  );
}

export function InvoicePdf({ invoice, clinic = {} }: { invoice: Invoice; clinic?: ClinicBranding }) {
  const t = (key: string) => i18n.t(key);
  const total = formatEuro(invoiceTotal(invoice));
  return (
    <PdfDocument>
      <DocumentFrame color={PALETTE.text}>
        <HeaderBand
          ruleColor={PALETTE.border}
          left={<ClinicMark clinic={clinic} />}
          right={<ContactBlock clinic={clinic} label={t('encounter.pdf.contact')} form="invoice" />}
        />

        <View style={{ flexDirection: 'row', justifyContent: 'space-between', alignItems: 'flex-start', marginBottom: 18 }}>
          <DocText style={{ ...BOLD, fontSize: 20, letterSpacing: 1 }}>{t('invoice.title')}</DocText>
          <View style={{ alignItems: 'flex-end', gap: 2 }}>
            <TitleField name={t('invoice.number')} value={invoice.invoiceNo} />
            <TitleField name={t('invoice.date')} value={formatDocumentDate(invoice.date)} />
          </View>
        </View>

        <View style={{ marginBottom: 16 }}>
          <DocText style={{ ...BOLD, fontSize: 8, color: PALETTE.muted, textTransform: 'uppercase', letterSpacing: 0.4, marginBottom: 2 }}>
            {t('invoice.billTo')}
          </DocText>
          <DocText style={{ ...BOLD, fontSize: 12 }}>{invoice.patientName}</DocText>
          {present(invoice.patientPersonalNumber) && (
            <DocText style={{ fontSize: 9, color: PALETTE.muted, marginTop: 1 }}>
              {`${t('encounter.pdf.personalNumber')}: ${invoice.patientPersonalNumber}`}
            </DocText>
          )}
        </View>

        <View style={{ borderWidth: 1, borderColor: PALETTE.border, marginBottom: 14 }}>
          <View style={{ ...cell, flexDirection: 'row', backgroundColor: TABLE_HEAD, borderBottomWidth: 1, borderBottomColor: PALETTE.border }}>
            <DocText style={{ ...head, flexGrow: 1, flexBasis: 0 }}>{t('invoice.service')}</DocText>
            <DocText style={{ ...head, width: 90, textAlign: 'right' }}>{t('invoice.price')}</DocText>
          </View>
          {invoice.lines.map((line, i) => (
            <View
              key={i}
              wrap={false}
              style={{
                ...cell,
                flexDirection: 'row',
                ...(i < invoice.lines.length - 1 ? { borderBottomWidth: 1, borderBottomColor: PALETTE.divider } : {}),
              }}
            >
              <DocText style={{ flexGrow: 1, flexBasis: 0 }}>{line.name}</DocText>
              <DocText style={{ width: 90, textAlign: 'right' }}>{formatEuro(line.price ?? 0)}</DocText>
            </View>
          ))}
        </View>

        <View wrap={false} style={{ width: 240, alignSelf: 'flex-end' }}>
          <View style={{ flexDirection: 'row', justifyContent: 'space-between', paddingVertical: 3 }}>
            <DocText style={{ color: PALETTE.muted }}>{t('invoice.subtotal')}</DocText>
            <DocText>{total}</DocText>
          </View>
          <View
            style={{
              flexDirection: 'row',
              justifyContent: 'space-between',
              alignItems: 'center',
              marginTop: 4,
              paddingVertical: 7,
              paddingHorizontal: 8,
              backgroundColor: TABLE_HEAD,
              borderTopWidth: 1.5,
              borderTopColor: PALETTE.text,
            }}
          >
            <DocText style={{ ...BOLD, fontSize: 12 }}>{t('invoice.total')}</DocText>
            <DocText style={{ ...BOLD, fontSize: 13 }}>{total}</DocText>
          </View>
        </View>

        <FooterBand
          space={36}
          ruleColor={PALETTE.border}
          left={
            <View style={{ width: '50%' }}>
              <DocText style={{ fontSize: 8, color: PALETTE.muted, lineHeight: 1.4 }}>{t('invoice.footerNote')}</DocText>
            </View>
          }
          right={<SignatureBlock clinic={clinic} label={t('invoice.issuedBy')} form="invoice" />}
        />
      </DocumentFrame>
    </PdfDocument>
  );
}
