// GIF89a encoder.
