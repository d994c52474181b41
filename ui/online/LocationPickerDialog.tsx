// A modal map on which the user pins the clinic's exact spot. Each opening builds a new map on
// the given location (or the default centre) with a draggable pin; Use this location turns the
// pin into an address by reverse geocoding and hands it to the caller.
import { Box, Button, Group, Loader, Modal, Text } from '@mantine/core';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useTranslation } from '../i18n';
import { reverseGeocode, type GeocodeResult } from './mapsClient';
import {
  DEFAULT_CLINIC_MAP_CENTER,
  isGoogleMapsConfigured,
  loadGoogleMapsScript,
  pageMapsApi,
  type MapsListenerTarget,
  type MapsMarker,
} from './mapsScript';

export interface PickedPosition {
  lat: number;
  lng: number;
}

export interface LocationPickerDialogProps {
  open: boolean;
  initialLocation: PickedPosition | null;
  onClose: () => void;
  onConfirm: (result: GeocodeResult) => void;
}

export function LocationPickerDialog({ open, initialLocation, onClose, onConfirm }: LocationPickerDialogProps) {
  const { t } = useTranslation();
  const [loading, setLoading] = useState(true);
  const [errorText, setErrorText] = useState<string | null>(null);
  const [picked, setPicked] = useState<PickedPosition | null>(null);
  const [confirming, setConfirming] = useState(false);
  const container = useRef<HTMLDivElement | null>(null);
  const map = useRef<MapsListenerTarget | null>(null);
  const marker = useRef<MapsMarker | null>(null);
  // A map whose script arrived before the dialog's content was mounted is built on attachment.
  const pendingBuild = useRef<((element: HTMLDivElement) => void) | null>(null);
  const attachContainer = useCallback((element: HTMLDivElement | null) => {
    container.current = element;
    const build = pendingBuild.current;
    if (element && build) {
      pendingBuild.current = null;
      build(element);
    }
  }, []);

  useEffect(() => {
    if (!open) return;
    if (!isGoogleMapsConfigured()) {
      setErrorText(t('settings.google.locationPickerNotConfigured'));
      setLoading(false);
      return;
    }
    let live = true;
    setLoading(true);
    setErrorText(null);
    setPicked(null);
    loadGoogleMapsScript().then(
      (google) => {
        if (!live) return;
        const build = (element: HTMLDivElement) => {
          const center = initialLocation ?? DEFAULT_CLINIC_MAP_CENTER;
          const shown = new google.maps.Map(element, {
            center: { lat: center.lat, lng: center.lng },
            zoom: initialLocation ? 17 : 12,
            streetViewControl: false,
            mapTypeControl: false,
            fullscreenControl: false,
          });
          const pin = new google.maps.Marker({ position: { lat: center.lat, lng: center.lng }, map: shown, draggable: true });
          map.current = shown;
          marker.current = pin;
          setPicked(center);
          shown.addListener('click', (event) => {
            if (!event.latLng) return;
            const position = { lat: event.latLng.lat(), lng: event.latLng.lng() };
            pin.setPosition(position);
            setPicked(position);
          });
          pin.addListener('dragend', () => {
            const position = pin.getPosition();
            if (position) setPicked({ lat: position.lat(), lng: position.lng() });
          });
          setLoading(false);
        };
        if (container.current) build(container.current);
        else pendingBuild.current = build;
      },
      (error: unknown) => {
        if (!live) return;
        console.error('[maps] the map script could not be loaded:', error);
        setErrorText(t('settings.google.locationPickerLoadFailed'));
        setLoading(false);
      },
    );
    return () => {
      live = false;
      pendingBuild.current = null;
      const api = pageMapsApi();
      if (api) {
        if (map.current) api.maps.event.clearInstanceListeners(map.current);
        if (marker.current) api.maps.event.clearInstanceListeners(marker.current);
      }
      map.current = null;
      marker.current = null;
    };
  }, [open, initialLocation, t]);

  const confirm = async () => {
    if (!picked) return;
    setConfirming(true);
    try {
      onConfirm(await reverseGeocode(picked.lat, picked.lng));
    } catch (error) {
      console.error('[maps] no address for the picked position:', error);
      window.alert(t('settings.google.locationPickerConfirmFailed'));
    } finally {
      setConfirming(false);
    }
  };

  return (
    <Modal
      opened={open}
      onClose={() => {
        if (!confirming) onClose();
      }}
      closeOnEscape={!confirming}
      closeOnClickOutside={!confirming}
      size={560}
      title={t('settings.google.locationPickerTitle')}
      centered
    >
      <Box data-testid="location-picker">
        <Text size="xs" c="dimmed" mb="xs" data-testid="location-picker-hint">
          {t('settings.google.locationPickerHint')}
        </Text>
        {errorText ? (
          <Text size="xs" c="red" data-testid="location-picker-error">
            {errorText}
          </Text>
        ) : (
          <Box
            style={{
              position: 'relative',
              height: 360,
              width: '100%',
              borderRadius: 8,
              overflow: 'hidden',
              border: '1px solid var(--mantine-color-default-border)',
            }}
          >
            {open && <div ref={attachContainer} data-testid="location-picker-map" style={{ position: 'absolute', inset: 0 }} />}
            {loading && (
              <Box
                data-testid="location-picker-loading"
                style={{ position: 'absolute', inset: 0, display: 'flex', alignItems: 'center', justifyContent: 'center', gap: 8, background: 'var(--mantine-color-gray-1)' }}
              >
                <Loader size="sm" />
                <Text size="sm">{t('settings.google.locationPickerLoading')}</Text>
              </Box>
            )}
          </Box>
        )}
        <Group justify="flex-end" gap="sm" mt="md">
          <Button variant="default" disabled={confirming} onClick={onClose} data-testid="location-picker-cancel">
            {t('settings.data.cancel')}
          </Button>
          <Button disabled={confirming || picked === null || errorText !== null} onClick={() => void confirm()} data-testid="location-picker-confirm">
            {confirming ? t('settings.google.locationPickerConfirming') : t('settings.google.locationPickerConfirm')}
          </Button>
        </Group>
      </Box>
    </Modal>
  );
}
